// Workstations writing at once: N processes, each a workstation on a
// connection of its own, block and release overlapping labels of one small
// plant for a fixed time, each deciding from what it listed a moment before
// (as a user does), so that writes meet labels another workstation changed.
// Reports writes per second, how many were refused (the state changed since
// the listing) or gave up waiting for a lock, and the invariants afterwards:
// no label blocked or released twice in a row, every label's flag equal to its
// latest history row. Exits non-zero when an invariant fails.
//
// The plant is a scratch database of its own (a SQLite file beside the bench
// plant, a database "qc_stress" on the bench server), made again each run, so
// the 1,000,000-label plants stay as they were.
// Run: qc_bench_stress --engine=sqlite|postgres [--workstations=N] [--seconds=S]
// (./dev bench runs both engines with the defaults: 4 workstations, 20 s).

#include "data/ChaveClausulaIn.h"
#include "data/WriteTransaction.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "server/Schema.h"
#include "server/Seed.h"
#include "server/Session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <cstdio>
#include <memory>

using namespace orbex;

namespace {

constexpr int Etiquetas = 60;      // the labels every workstation works on
constexpr int Janela = 6;          // labels one write takes
constexpr int LabelsDaPlanta = 1000;

struct Opcoes {
    QString engine = QStringLiteral("sqlite");
    int estacoes = 4;
    int segundos = 20;
    bool estacao = false;
};

Opcoes opcoes(const QStringList &args)
{
    Opcoes o;
    for (const QString &arg : args) {
        const auto valor = [&](const char *nome) { return arg.mid(int(qstrlen(nome))); };
        if (arg.startsWith(QLatin1String("--engine=")))
            o.engine = valor("--engine=").toLower();
        else if (arg.startsWith(QLatin1String("--workstations=")))
            o.estacoes = valor("--workstations=").toInt();
        else if (arg.startsWith(QLatin1String("--seconds=")))
            o.segundos = valor("--seconds=").toInt();
        else if (arg == QLatin1String("--workstation"))
            o.estacao = true;
        // google benchmark's options, which ./dev bench passes to every bench, are not ours.
    }
    return o;
}

// The scratch plant's connection parameters.
QStringList parametros(const Opcoes &o)
{
    if (o.engine == QLatin1String("postgres"))
        return {QStringLiteral("ENGINE=POSTGRESQL"),
                QStringLiteral("CONNINFO=") + qEnvironmentVariable("QC_BENCH_PG") + QStringLiteral(" dbname=qc_stress")};
    const QString pasta = QFileInfo(qEnvironmentVariable("QC_BENCH_SQLITE")).absolutePath();
    return {QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + pasta + QStringLiteral("/stress.db")};
}

std::unique_ptr<db::Database> conecta(const QStringList &params)
{
    auto database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->setParams(params);
    database->open();
    return database;
}

qint64 valor(db::Database &database, const QString &sql)
{
    db::Query q(&database);
    q.setText(sql);
    q.open();
    return q.isEmpty() || q.isNull(0, 0) ? 0 : q.value(0, 0).toLongLong();
}

void criaPlanta(const Opcoes &o)
{
    if (o.engine == QLatin1String("postgres")) {
        db::Database servidor(QStringLiteral("Servidor"));
        servidor.setParams({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + qEnvironmentVariable("QC_BENCH_PG")});
        servidor.open();
        servidor.executeDirect(QStringLiteral("DROP DATABASE IF EXISTS qc_stress"));
        servidor.executeDirect(QStringLiteral("CREATE DATABASE qc_stress"));
    } else {
        const QString arquivo = parametros(o).at(1).section(QLatin1Char('='), 1);
        for (const char *fim : {"", "-wal", "-shm"})
            QFile::remove(arquivo + QLatin1String(fim));
    }
    const auto database = conecta(parametros(o));
    server::createSchema(*database);
    server::SeedOptions seed;
    seed.labels = LabelsDaPlanta;
    server::seed(*database, seed);
    // Every worked label starts free, without history.
    database->executeDirect(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 0"));
    database->executeDirect(QStringLiteral("DELETE FROM HIST_BLOQUEIO_LOTE_ENTRADA"));
}

// One workstation: lists a window of labels, decides, writes; again and again.
struct Contagem {
    qint64 gravou = 0, recusado = 0, emUso = 0, falhou = 0;
};

Contagem trabalha(const Opcoes &o)
{
    const auto database = conecta(parametros(o));
    std::vector<qint64> ids;
    {
        db::Query q(database.get());
        q.setText(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA LIMIT %1").arg(Etiquetas));
        q.open();
        for (int row = 0; row < q.rowCount(); ++row)
            ids.push_back(q.value(row, 0).toLongLong());
    }
    Contagem c;
    QRandomGenerator aleatorio(quint32(QCoreApplication::applicationPid()));
    const QDeadlineTimer fim(qint64(o.segundos) * 1000);
    while (!fim.hasExpired()) {
        const int inicio = int(aleatorio.bounded(Etiquetas - Janela + 1));
        const std::vector<qint64> janela(ids.begin() + inicio, ids.begin() + inicio + Janela);
        // The listing: each label's flag and the block of its latest row.
        std::vector<qint64> livres, bloqueadas, blocos;
        for (qint64 id : janela) {
            db::Query q(database.get());
            q.setText(QStringLiteral("SELECT L.BLOQUEADO, (SELECT U.ID_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA U "
                                     "WHERE U.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA ORDER BY U.DATA_OPERACAO DESC, "
                                     "U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1) FROM LOTE_ENTRADA L "
                                     "WHERE L.ID_LOTE_ENTRADA = :ID"));
            q.param(QStringLiteral("ID")).setAsInteger(id);
            q.open();
            if (q.value(0, 0).toInt() == 1) {
                bloqueadas.push_back(id);
                if (!q.isNull(0, 1))
                    blocos.push_back(q.value(0, 1).toLongLong());
            } else {
                livres.push_back(id);
            }
        }
        quality::OperacaoBloqueio op;
        op.idSetorIndustria = 1;
        op.idMotivoBloqueio = 1;
        op.codigoEmpresa = 1;
        op.observacaoParecer = QStringLiteral("carga de estações");
        std::optional<quality::OperacaoDocumento> documento;
        const int escolha = int(aleatorio.bounded(3));
        if (!livres.empty() && (bloqueadas.empty() || escolha == 0)) {
            op.tipoOperacao = QStringLiteral("B");
            op.ids = livres;
        } else if (escolha == 1 || blocos.empty()) {
            op.tipoOperacao = QStringLiteral("D");
            op.ids = bloqueadas;
        } else if (escolha == 2 && blocos.size() == 1) {
            documento = quality::OperacaoDocumento{QStringLiteral("D"), blocos.front(), 1, 2, {}, {},
                                                   QStringLiteral("liberado pela carga"), std::nullopt};
        } else {
            op.tipoOperacao = QStringLiteral("D");
            op.tipoOperacaoDocumento = 1;
            op.ids = blocos;
        }
        try {
            runWrite([&](db::Database &conexao) {
                if (documento)
                    quality::ExecutaOperacaoDocumento(conexao, *documento);
                else
                    quality::ExecutaBloqueioDesbloqueio(conexao, op);
            });
            ++c.gravou;
        } catch (const quality::AlteradoPorOutroUsuario &) {
            ++c.recusado;
        } catch (const RegistrosEmUso &) {
            ++c.emUso;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "workstation %lld: %s\n", QCoreApplication::applicationPid(), e.what());
            ++c.falhou;
        }
    }
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Opcoes o = opcoes(app.arguments().mid(1));
    server::installSessionSetup();
    try {
        if (o.estacao) {
            const Contagem c = trabalha(o);
            std::printf("%lld %lld %lld %lld\n", c.gravou, c.recusado, c.emUso, c.falhou);
            return 0;
        }
        criaPlanta(o);
        std::vector<std::unique_ptr<QProcess>> estacoes;
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < o.estacoes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), QStringLiteral("--engine=") + o.engine,
                      QStringLiteral("--seconds=%1").arg(o.segundos)});
            estacoes.push_back(std::move(p));
        }
        Contagem total;
        for (auto &p : estacoes) {
            p->waitForFinished(-1);
            const QList<QByteArray> n = p->readAllStandardOutput().trimmed().split(' ');
            if (p->exitCode() != 0 || n.size() != 4)
                throw std::runtime_error("a workstation did not finish");
            total.gravou += n[0].toLongLong();
            total.recusado += n[1].toLongLong();
            total.emUso += n[2].toLongLong();
            total.falhou += n[3].toLongLong();
        }
        const double segundos = relogio.elapsed() / 1000.0;
        const auto database = conecta(parametros(o));
        const qint64 duplas = valor(*database, QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT BLOQUEADO, LAG(BLOQUEADO) OVER (PARTITION BY ID_LOTE_ENTRADA "
            "ORDER BY DATA_OPERACAO, ID_HIST_BLOQUEIO_LOTE_ENTRADA) AS ANTERIOR FROM HIST_BLOQUEIO_LOTE_ENTRADA) X "
            "WHERE X.BLOQUEADO = X.ANTERIOR"));
        const qint64 divergentes = valor(*database, QStringLiteral(
            "SELECT COUNT(*) FROM LOTE_ENTRADA L WHERE COALESCE(L.BLOQUEADO, 0) <> COALESCE("
            "(SELECT U.BLOQUEADO FROM HIST_BLOQUEIO_LOTE_ENTRADA U WHERE U.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
            "ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1), 0)"));
        const qint64 historico = valor(*database, QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA"));
        std::printf("Workstations at once (%s): %d workstations, %.1f s, %d labels in windows of %d\n",
                    qPrintable(o.engine), o.estacoes, segundos, Etiquetas, Janela);
        std::printf("  writes %lld (%.1f/s), refused as changed meanwhile %lld, gave up waiting %lld, failed %lld\n",
                    total.gravou, total.gravou / segundos, total.recusado, total.emUso, total.falhou);
        std::printf("  history rows %lld; labels blocked or released twice in a row %lld; flags unlike the latest "
                    "history row %lld\n",
                    historico, duplas, divergentes);
        return duplas == 0 && divergentes == 0 && total.falhou == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qc_bench_stress: %s\n", e.what());
        return 2;
    }
}
