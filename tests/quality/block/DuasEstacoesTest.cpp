// Two workstations on the same labels, on both engines: the second
// workstation is a process of its own (this test binary run again, with the
// write to do in its environment) on a connection of its own, as a second
// client of the plant's server would be. The first holds its write open while
// the second starts, so that the second has to wait for the first's locks and
// then find the state changed; afterwards no label may be blocked or released
// twice and every label's flag must equal its latest history row.
#include "BlockTestSupport.h"

#include "data/WriteTransaction.h"
#include "db/DatabaseError.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "server/Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace orbex;
using quality::AlteradoPorOutroUsuario;
using quality::ExecutaBloqueioDesbloqueio;
using quality::ExecutaOperacaoDocumento;
using test::PlantFixture;
using test::bloqueio;
using test::liberacao;
using test::liberacaoDocumento;

// What the second workstation's process ends with (its exit status).
enum Resultado { Gravou = 0, Recusado = 3, EmUso = 4, Falhou = 5 };

// A write of a workstation: its kind, the labels or the block, and for a
// return analysis the ticked boxes.
struct Escrita {
    QString tipo;   // bloqueia, liberaEtiquetas, liberaBloqueios, liberaDocumento, analisa
    std::vector<qint64> ids, etiquetas;
};

QString juntos(const std::vector<qint64> &ids)
{
    QStringList texto;
    for (qint64 id : ids)
        texto << QString::number(id);
    return texto.join(QLatin1Char(','));
}

std::vector<qint64> separados(const QString &texto)
{
    std::vector<qint64> ids;
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.push_back(parte.toLongLong());
    return ids;
}

// Runs the write on `database` as the dialogs do: one transaction of its own.
void escreve(db::Database &database, const Escrita &escrita)
{
    if (escrita.tipo == QLatin1String("bloqueia"))
        ExecutaBloqueioDesbloqueio(database, bloqueio(escrita.ids));
    else if (escrita.tipo == QLatin1String("liberaEtiquetas"))
        ExecutaBloqueioDesbloqueio(database, liberacao(0, escrita.ids));
    else if (escrita.tipo == QLatin1String("liberaBloqueios"))
        ExecutaBloqueioDesbloqueio(database, liberacao(1, escrita.ids));
    else if (escrita.tipo == QLatin1String("liberaDocumento"))
        ExecutaOperacaoDocumento(database, liberacaoDocumento(escrita.ids.at(0)));
    else
        ExecutaOperacaoDocumento(database, liberacaoDocumento(escrita.ids.at(0), escrita.etiquetas));
}

class DuasEstacoes : public test::BlockTest {
protected:
    // The second workstation's process, started on the plant with `escrita`.
    std::unique_ptr<QProcess> segundaEstacao(const Escrita &escrita, int esperaMs = db::Database::DefaultLockWaitMs)
    {
        auto processo = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QC_ESTACAO_PARAMS"), db().params().join(QLatin1Char('\n')));
        ambiente.insert(QStringLiteral("QC_ESTACAO_ESCRITA"), escrita.tipo);
        ambiente.insert(QStringLiteral("QC_ESTACAO_IDS"), juntos(escrita.ids));
        ambiente.insert(QStringLiteral("QC_ESTACAO_ETIQUETAS"), juntos(escrita.etiquetas));
        ambiente.insert(QStringLiteral("QC_ESTACAO_ESPERA"), QString::number(esperaMs));
        processo->setProcessEnvironment(ambiente);
        processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=SegundaEstacao.Escreve")});
        EXPECT_TRUE(processo->waitForStarted());
        return processo;
    }

    static int termina(QProcess &processo)
    {
        EXPECT_TRUE(processo.waitForFinished(60000));
        return processo.exitCode();
    }

    // The first workstation writes and keeps its transaction open while the
    // second starts its own write on the same rows; then the first commits
    // and the second goes on, or fails. Returns how the second ended.
    int concorrentes(const Escrita &primeira, const Escrita &segunda)
    {
        db().startTransaction();
        escreve(db(), primeira);
        const auto processo = segundaEstacao(segunda);
        // Time for the second to reach the locks; should it come later, it
        // meets the committed state and must decide the same way.
        QThread::msleep(400);
        db().commit();
        return termina(*processo);
    }

    // Labels blocked or released twice in a row.
    qint64 escritasDuplas()
    {
        return test::count(db(), QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT BLOQUEADO, LAG(BLOQUEADO) OVER (PARTITION BY ID_LOTE_ENTRADA "
            "ORDER BY DATA_OPERACAO, ID_HIST_BLOQUEIO_LOTE_ENTRADA) AS ANTERIOR FROM HIST_BLOQUEIO_LOTE_ENTRADA) X "
            "WHERE X.BLOQUEADO = X.ANTERIOR"));
    }
    // Labels whose flag is not their latest history row's.
    qint64 marcasDivergentes()
    {
        return test::count(db(), QStringLiteral(
            "SELECT COUNT(*) FROM LOTE_ENTRADA L WHERE COALESCE(L.BLOQUEADO, 0) <> COALESCE("
            "(SELECT U.BLOQUEADO FROM HIST_BLOQUEIO_LOTE_ENTRADA U WHERE U.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
            "ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1), 0)"));
    }
    std::vector<qint64> etiquetas(int n)
    {
        std::vector<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(fx->label());
        return ids;
    }
};

// The second workstation's side: runs only when the first started it.
TEST(SegundaEstacao, Escreve)
{
    const QString params = qEnvironmentVariable("QC_ESTACAO_PARAMS");
    if (params.isEmpty())
        GTEST_SKIP() << "the second workstation of DuasEstacoes";
    server::installSessionSetup();
    db::Database database(QStringLiteral("Data_Base"));
    database.setParams(params.split(QLatin1Char('\n')));
    database.setLockWait(qEnvironmentVariableIntValue("QC_ESTACAO_ESPERA"));
    const Escrita escrita{qEnvironmentVariable("QC_ESTACAO_ESCRITA"), separados(qEnvironmentVariable("QC_ESTACAO_IDS")),
                          separados(qEnvironmentVariable("QC_ESTACAO_ETIQUETAS"))};
    int resultado = Gravou;
    try {
        runWrite([&](db::Database &conexao) { escreve(conexao, escrita); });
    } catch (const AlteradoPorOutroUsuario &e) {
        resultado = Recusado;
    } catch (const RegistrosEmUso &) {
        resultado = EmUso;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "second workstation: %s\n", e.what());
        resultado = Falhou;
    }
    database.close();
    std::fflush(nullptr);
    std::_Exit(resultado);
}

TEST_P(DuasEstacoes, TheSecondOfTwoWritesOnTheSameLabelsIsToldAndNothingIsWrittenTwice)
{
    const struct {
        const char *nome;
        std::function<std::pair<Escrita, Escrita>()> prepara;
        int segunda;
        // Labels whose flag is 0 afterwards, of those the case made.
        int livres;
    } casos[] = {
        {"block and block", [&] {
             const auto l = etiquetas(3);
             return std::pair{Escrita{"bloqueia", l, {}}, Escrita{"bloqueia", l, {}}};
         }, Recusado, 0},
        {"release and release of labels", [&] {
             const auto l = etiquetas(3);
             fx->block(l, QString());
             return std::pair{Escrita{"liberaEtiquetas", l, {}}, Escrita{"liberaEtiquetas", l, {}}};
         }, Recusado, 3},
        {"release of the block, then of its labels", [&] {
             const auto l = etiquetas(3);
             const qint64 b = fx->block(l);
             return std::pair{Escrita{"liberaBloqueios", {b}, {}}, Escrita{"liberaEtiquetas", l, {}}};
         }, Recusado, 3},
        {"release of labels, then of their block", [&] {
             const auto l = etiquetas(3);
             const qint64 b = fx->block(l);
             return std::pair{Escrita{"liberaEtiquetas", {l[0]}, {}}, Escrita{"liberaBloqueios", {b}, {}}};
         }, Gravou, 3},
        {"release of blocks and of one block", [&] {
             const qint64 b = fx->block(etiquetas(3));
             return std::pair{Escrita{"liberaBloqueios", {b}, {}}, Escrita{"liberaDocumento", {b}, {}}};
         }, Recusado, 3},
        {"one block released twice", [&] {
             const qint64 b = fx->block(etiquetas(3));
             return std::pair{Escrita{"liberaDocumento", {b}, {}}, Escrita{"liberaDocumento", {b}, {}}};
         }, Recusado, 3},
        {"two analyses of one return", [&] {
             const auto l = etiquetas(4);
             const qint64 b = fx->block(l, QStringLiteral("NFD 9"));
             return std::pair{Escrita{"analisa", {b}, {l[0], l[1]}}, Escrita{"analisa", {b}, {l[1], l[2]}}};
         }, Gravou, 3},
        {"two analyses, the boxes of the second all released by the first", [&] {
             const auto l = etiquetas(3);
             const qint64 b = fx->block(l, QStringLiteral("NFD 9"));
             return std::pair{Escrita{"analisa", {b}, {l[0], l[1]}}, Escrita{"analisa", {b}, {l[1]}}};
         }, Recusado, 2},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 antes = test::count(db(), QStringLiteral("SELECT MAX(ID_LOTE_ENTRADA) FROM LOTE_ENTRADA"));
        const auto [primeira, segunda] = caso.prepara();
        EXPECT_EQ(concorrentes(primeira, segunda), caso.segunda);
        EXPECT_EQ(escritasDuplas(), 0);
        EXPECT_EQ(marcasDivergentes(), 0);
        EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA > %1 "
                                                   "AND COALESCE(BLOQUEADO, 0) = 0")
                                        .arg(antes)),
                  caso.livres);
        EXPECT_EQ(linhasClausulaIn(), 0);
    }
}

// A workstation that waits longer than its lock wait for the other's rows
// gives up with a message of its own and writes nothing.
TEST_P(DuasEstacoes, AWriteThatWaitsTooLongForTheOthersLocksGivesUpAndWritesNothing)
{
    const auto l = etiquetas(2);
    const QStringList antes = snapshot();
    db().startTransaction();
    ExecutaBloqueioDesbloqueio(db(), bloqueio(l));
    const auto processo = segundaEstacao(Escrita{"bloqueia", l, {}}, 300);
    EXPECT_EQ(termina(*processo), EmUso);
    db().rollback();
    EXPECT_EQ(snapshot(), antes);
    EXPECT_EQ(RegistrosEmUso(10000).message(),
              QStringLiteral("Os registros estão em uso por outra estação e não foram liberados em 10 segundos. "
                             "Nada foi gravado; tente novamente em instantes."));
}

QC_INSTANTIATE_ENGINES(DuasEstacoes);

} // namespace
