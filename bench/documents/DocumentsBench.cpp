// The blocked-documents tab on the 1,000,000-label plant:
//  - the tab's search listing every open block of company 1 (no other
//    filter): filter block, binding, Query::open and the rows ready in the
//    tab's grid model, against the raw engine running the same statement.
//    The plan must read the labels by their key, never by a scan (and, on
//    SQLite, start from the company's open blocks' index and reach their
//    history rows by the block's index; see planoPorIndice); and the same
//    statement on the plant with ten times the block history, against the
//    plant: the list costs what it lists, not the history kept.
//  - the release of one block of 10,000 boxes through the document dialog's
//    procedure: the typed release sector and reason looked up as the dialog
//    looks them up, then ExecutaOperacaoDocumento (its locks and checks
//    included) in the write runner's transaction, commit; against a
//    set-based lower bound: the same rows written with the fewest plain
//    statements - the block row stamped, one INSERT ... SELECT of the release
//    rows over an inlined list of the boxes, one UPDATE of their flags, one
//    transaction. The block is the seeded plant's inspection hold; every
//    release is undone, untimed, so that each one releases the same block.
// Run: qc_bench_documents --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "RawFetch.h"
#include "TabListCases.h"

#include "data/U_ORBEX.h"
#include "data/WriteTransaction.h"
#include "db/Query.h"
#include "quality/AbaDocumentosBloqueados.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "quality/data/DocumentosBloqueados.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace orbex;

namespace {

using bench::scalar;
using bench::sqlite;
using bench::statement;

constexpr int Etiquetas = 10000;

// The tab's list as the tab holds it: the query and the tab's grid over it (offscreen).
struct ListaDocumentos {
    db::Query query;
    ui::DataGrid grid;
    quality::FiltrosDocumentos filtros;

    explicit ListaDocumentos(db::Database *plant) : query(plant)
    {
        quality::loadBlockedDocumentsQuery(query);
        grid.setColumns(quality::AbaDocumentosBloqueados::colunas());
        grid.setColumnsFitWidth(true);
        grid.setQuery(&query);
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
        filtros.empresa = 1;
        filtros.ativaBloqueioDevolucao = quality::AtivaBloqueioDevolucao(1);
    }

    void localiza()
    {
        query.close();
        quality::AplicaFiltrosDocumentos(query, filtros);
        query.open();
    }
};

ListaDocumentos &lista() { return bench::tabList<ListaDocumentos>(); }

// Fails the case unless the plan reads the labels by their key and never
// scans them. SQLite must also start from the company's open blocks (their
// partial index) and reach the history through the block's index.
// PostgreSQL joins the block table (about a thousand rows) and the history
// (about 72,000: 1,439 pages) by hashing them whole, which it costs lower and
// which runs faster here than the index path (EXPLAIN ANALYZE with sequential
// scans and hash joins switched off: 531-548 ms against 336-390 ms): its plan
// is held to the labels' key only.
bool planoPorIndice(benchmark::State &state, const db::Query &query)
{
    const QString plan = bench::rawPlan(query);
    const bool etiquetasPorChave = plan.contains(sqlite() ? QStringLiteral("SEARCH LE USING INTEGER PRIMARY KEY")
                                                        : QStringLiteral("Index Scan using lote_entrada_pkey on lote_entrada le"),
                                                 Qt::CaseInsensitive);
    const bool indices = !sqlite()
        || (plan.contains(QStringLiteral("BLOQUEIO_LOTE_ENTRADA_ABERTOS"), Qt::CaseInsensitive)
            && plan.contains(QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA_BLOQUEIO"), Qt::CaseInsensitive));
    static const QRegularExpression varredura(QStringLiteral("(SCAN LE\\b(?! USING)|Seq Scan on lote_entrada)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (etiquetasPorChave && indices && !varredura.match(plan).hasMatch())
        return true;
    state.SkipWithError(("the plan does not read by index:\n" + plan).toStdString().c_str());
    return false;
}

void buscaModulo(benchmark::State &state)
{
    bench::tabSearchModule(state, lista(), planoPorIndice, 10, "open blocks");
}

void buscaRaw(benchmark::State &state) { bench::tabSearchRaw(state, lista()); }

// ------------------------------------------------- release of one block

// The inspection's hold of the seeded plant: an open block of company 1
// that holds 10,000 boxes.
struct Retencao {
    qint64 bloqueio = 0;
    QString documento;
    QString etiquetas;   // the boxes it holds, as literal integers, for the set-based statements
};

const Retencao &retencao()
{
    static const Retencao r = [] {
        Retencao r;
        const auto bloco = statement(QStringLiteral(
            "SELECT B.ID_BLOQUEIO_LOTE_ENTRADA, B.NUMERO_DOCUMENTO FROM BLOQUEIO_LOTE_ENTRADA B "
            "WHERE B.CODIGO_EMPRESA = 1 AND B.ID_SETOR_INDUSTRIA = 2 AND B.ID_MOTIVO_BLOQUEIO = 3 "
            "AND B.NUMERO_DOCUMENTO LIKE 'INTERDI%' ORDER BY B.ID_BLOQUEIO_LOTE_ENTRADA"));
        bloco->open();
        if (bloco->isEmpty())
            throw std::runtime_error("the plant has no inspection hold (seeded before it existed?)");
        r.bloqueio = qint64(bloco->asFloat(0, 0));
        r.documento = bloco->value(0, 1).toString();
        const auto held = statement(QStringLiteral("SELECT H.ID_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA H "
                                                   "WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = %1 AND H.BLOQUEADO = 1 "
                                                   "ORDER BY H.ID_LOTE_ENTRADA").arg(r.bloqueio));
        held->open();
        if (held->rowCount() != Etiquetas)
            throw std::runtime_error("the hold has " + std::to_string(held->rowCount()) + " boxes, not 10,000");
        QStringList ids;
        for (int row = 0; row < held->rowCount(); ++row)
            ids.append(QString::number(qint64(held->asFloat(row, 0))));
        r.etiquetas = ids.join(QLatin1Char(','));
        return r;
    }();
    return r;
}

// The release undone, untimed: the release rows of the hold, its release
// stamp (sector 2 and reason 3 as seeded), its boxes' flags 1 again, the
// history sequence put back when the release took its last values, the
// session's IN-list emptied.
class DesfazLiberacao {
public:
    explicit DesfazLiberacao(const Retencao &r)
    {
        m_valores = statement(QStringLiteral("SELECT MIN(ID_HIST_BLOQUEIO_LOTE_ENTRADA), MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) "
                                             "FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                             "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(r.bloqueio));
        m_historico = statement(QStringLiteral("DELETE FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                               "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(r.bloqueio));
        m_bloqueio = statement(QStringLiteral("UPDATE BLOQUEIO_LOTE_ENTRADA SET ID_SETOR_INDUSTRIA = 2, "
                                              "ID_MOTIVO_BLOQUEIO = 3, PARECER_DESBLOQUEIO = NULL, USUARIO_DESBLOQUEIO = NULL, "
                                              "DATA_DESBLOQUEIO = NULL WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(r.bloqueio));
        m_flags = statement(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 1 WHERE BLOQUEADO <> 1 "
                                           "AND ID_LOTE_ENTRADA IN (") + r.etiquetas + QLatin1Char(')'));
        m_sequencia = statement(
            sqlite() ? QStringLiteral("UPDATE ORBEX_SEQUENCE SET LAST_VALUE = :ANTES WHERE NAME = "
                                      "'SQ_HIST_BLOQUEIO_LOTE_ENTRADA' AND LAST_VALUE = :ULTIMO")
                     : QStringLiteral("SELECT setval('sq_hist_bloqueio_lote_entrada', :ANTES) FROM pg_sequences "
                                      "WHERE sequencename = 'sq_hist_bloqueio_lote_entrada' AND last_value = :ULTIMO"));
    }

    void operator()()
    {
        runWrite([this](db::Database &) {
            m_valores->close();
            m_valores->open();
            m_historico->execSql();
            m_bloqueio->execSql();
            m_flags->execSql();
            if (!m_valores->isNull(0, 0)) {
                m_sequencia->param(QStringLiteral("ANTES")).setAsInteger(qint64(m_valores->asFloat(0, 0)) - 1);
                m_sequencia->param(QStringLiteral("ULTIMO")).setAsInteger(qint64(m_valores->asFloat(0, 1)));
                m_sequencia->close();
                m_sequencia->open();   // PostgreSQL's setval is a SELECT
            }
        });
        bench::plant().db->executeDirect(sqlite() ? QStringLiteral("DELETE FROM CLAUSULA_IN")
                                                  : QStringLiteral("TRUNCATE clausula_in"));
    }

private:
    std::unique_ptr<db::Query> m_valores, m_historico, m_bloqueio, m_flags, m_sequencia;
};

const QString Parecer = QStringLiteral("Análises microbiológicas aprovadas; estoque liberado (benchmark).");

// The dialog's release: the typed sector (20) and release reason (203) looked
// up as the dialog looks them up, then ExecutaOperacaoDocumento, in the
// write runner's transaction.
void liberaModulo(const Retencao &r)
{
    runWrite([&](db::Database &database) {
        quality::OperacaoDocumento operacao;
        operacao.tipoOperacao = QStringLiteral("D");
        operacao.idBloqueioLoteEntrada = r.bloqueio;
        operacao.idSetorIndustria = BuscaCodigo(QStringLiteral("ORBEX_PCP.SETOR_INDUSTRIA"), QStringLiteral("ID_SETOR_INDUSTRIA"),
                                                QStringLiteral("CODIGO_SETOR"), QString(), 20).toLongLong();
        operacao.idMotivoBloqueio = BuscaCodigo(QStringLiteral("ORBEX_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("ID_MOTIVO_BLOQUEIO"),
                                                QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), QString(), 203).toLongLong();
        operacao.numeroDocumento = r.documento;
        operacao.parecerDesbloqueio = Parecer;
        const int liberadas = quality::ExecutaOperacaoDocumento(database, operacao);
        if (liberadas != Etiquetas)
            throw std::runtime_error("the release freed " + std::to_string(liberadas) + " boxes, not 10,000");
    });
}

// The same rows with the least work, the held boxes known: the block row
// stamped, the 10,000 release rows in one INSERT ... SELECT, one UPDATE of
// the flags, one transaction. Identifiers as in the block benchmark's lower
// bound (SQLite: one UPDATE of the sequence's row; PostgreSQL: nextval per row).
class LiberacaoLimite {
public:
    explicit LiberacaoLimite(const Retencao &r)
    {
        const QString ids = QStringLiteral("L.ID_LOTE_ENTRADA IN (") + r.etiquetas + QLatin1Char(')');
        if (sqlite())
            m_ids = statement(QStringLiteral("UPDATE ORBEX_SEQUENCE SET LAST_VALUE = LAST_VALUE + %1 "
                                             "WHERE NAME = 'SQ_HIST_BLOQUEIO_LOTE_ENTRADA' RETURNING LAST_VALUE")
                                  .arg(Etiquetas));
        m_bloqueio = statement(QStringLiteral("UPDATE BLOQUEIO_LOTE_ENTRADA SET ID_SETOR_INDUSTRIA = 2, ID_MOTIVO_BLOQUEIO = 11, "
                                              "PARECER_DESBLOQUEIO = :PARECER, USUARIO_DESBLOQUEIO = db_user(), "
                                              "DATA_DESBLOQUEIO = sysdate() WHERE ID_BLOQUEIO_LOTE_ENTRADA = %1 "
                                              "AND DATA_DESBLOQUEIO IS NULL").arg(r.bloqueio));
        m_bloqueio->param(QStringLiteral("PARECER")).setAsString(Parecer);
        m_historico = statement(
            QStringLiteral("WITH K AS MATERIALIZED (SELECT sysdate() AS DATA_OPERACAO, db_user() AS USUARIO) "
                           "INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, "
                           "ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, "
                           "ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, OBSERVACAO_PARECER) SELECT ")
            + (sqlite() ? QStringLiteral(":BASE + ROW_NUMBER() OVER (ORDER BY L.ID_LOTE_ENTRADA)")
                        : QStringLiteral("nextval('sq_hist_bloqueio_lote_entrada')"))
            + QStringLiteral(", L.ID_LOTE_ENTRADA, 2, 11, 0, K.DATA_OPERACAO, K.USUARIO, %1, :DOCUMENTO, :PARECER "
                             "FROM LOTE_ENTRADA L CROSS JOIN K WHERE ").arg(r.bloqueio)
            + ids + QStringLiteral(" ORDER BY L.ID_LOTE_ENTRADA"));
        m_historico->param(QStringLiteral("DOCUMENTO")).setAsString(r.documento);
        m_historico->param(QStringLiteral("PARECER")).setAsString(Parecer);
        m_flags = statement(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA IN (")
                            + r.etiquetas + QLatin1Char(')'));
    }

    void operator()()
    {
        runWrite([this](db::Database &) {
            if (m_ids) {
                m_ids->close();
                m_ids->open();
                m_historico->param(QStringLiteral("BASE")).setAsInteger(qint64(m_ids->asFloat(0, 0)) - Etiquetas);
            }
            m_bloqueio->execSql();
            m_historico->execSql();
            m_flags->execSql();
        });
    }

private:
    std::unique_ptr<db::Query> m_ids, m_bloqueio, m_historico, m_flags;
};

// After a case's first, untimed release: the hold released, a release row
// for each of its 10,000 boxes, every flag 0.
void confereLiberacao(const Retencao &r)
{
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM BLOQUEIO_LOTE_ENTRADA WHERE DATA_DESBLOQUEIO IS NOT NULL "
                              "AND ID_SETOR_INDUSTRIA = 2 AND ID_MOTIVO_BLOQUEIO = 11 AND ID_BLOQUEIO_LOTE_ENTRADA = %1")
                   .arg(r.bloqueio))
        != 1)
        throw std::runtime_error("the hold was not stamped with the release");
    const qint64 linhas = scalar(QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                                "AND ID_SETOR_INDUSTRIA = 2 AND ID_MOTIVO_BLOQUEIO = 11 "
                                                "AND ID_BLOQUEIO_LOTE_ENTRADA = %1").arg(r.bloqueio));
    const qint64 livres = scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 0 AND "
                                                "ID_LOTE_ENTRADA IN (") + r.etiquetas + QLatin1Char(')'));
    if (linhas != Etiquetas || livres != Etiquetas)
        throw std::runtime_error("the release wrote " + std::to_string(linhas) + " rows and freed "
                                 + std::to_string(livres) + " boxes, not 10,000");
}

void liberacao(benchmark::State &state, const std::function<std::function<void()>(const Retencao &)> &prepara)
{
    try {
        const Retencao &r = retencao();
        DesfazLiberacao desfaz(r);
        desfaz();   // a clean start, also after a killed run
        const std::function<void()> libera = prepara(r);
        try {
            libera();
            confereLiberacao(r);
        } catch (...) {
            desfaz();
            throw;
        }
        desfaz();
        for (auto _ : state) {
            libera();
            state.PauseTiming();
            desfaz();
            state.ResumeTiming();
        }
    } catch (const std::exception &failure) {
        state.SkipWithError(failure.what());
    }
}

void registerAll()
{
    bench::compared(bench::add("open blocks of a company/module", buscaModulo));
    bench::compared(bench::add("open blocks of a company/raw", buscaRaw));
    bench::addTabSearchOnHistory<ListaDocumentos>("open blocks of a company");
    // A few releases per repetition, fixed, as the block benchmark does.
    const int liberacoes = sqlite() ? 5 : 2;
    bench::add("release 10000/module", [](benchmark::State &s) {
        liberacao(s, [](const Retencao &r) -> std::function<void()> { return [&r] { liberaModulo(r); }; });
    })->Unit(benchmark::kMillisecond)->Iterations(liberacoes);
    bench::add("release 10000/set-based lower bound", [](benchmark::State &s) {
        liberacao(s, [](const Retencao &r) -> std::function<void()> {
            auto limite = std::make_shared<LiberacaoLimite>(r);
            return [limite] { (*limite)(); };
        });
    })->Unit(benchmark::kMillisecond)->Iterations(liberacoes);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runPlantBenchmarks(argc, argv, registerAll,
                                     {
                                         {"blocked documents, every open block of a company",
                                          "open blocks of a company/module", "open blocks of a company/raw", 1.25},
                                         {"blocked documents' list, 10x block history against the plant",
                                          "open blocks of a company, 10x block history/raw",
                                          "open blocks of a company/raw", 1.2},
                                         {"release one block of 10,000 labels through the dialog's procedure vs "
                                          "set-based lower bound",
                                          "release 10000/module", "release 10000/set-based lower bound", 3.0},
                                     },
                                     // The lists first: the release reads and rewrites the very boxes the
                                     // company's list shows, and interleaved with it left them in the
                                     // server's cache for the plant's list only (the 10x plant's list then
                                     // measured 1.41x to 1.50x the plant's; 0.97x on its own).
                                     {"open blocks", "release"});
}
