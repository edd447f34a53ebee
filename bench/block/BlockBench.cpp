// Blocking 10,000 ticked labels end to end on the 1,000,000-label plant:
//  - module: the free active labels of warehouse 101's March production
//    listed and the first 10,000 shown ticked (untimed); then what "Bloquear"
//    and the block dialog do: the ticked identifiers collected, the block
//    procedure (which lists them in the IN-list in one batch) in the dialog's
//    transaction (the write runner), the commit, and the list searched again;
//  - set-based lower bound: the same rows written with the least work - the
//    block row, the 10,000 history rows in one INSERT ... SELECT over the
//    labels (an inlined identifier list, not the IN-list), one UPDATE of their
//    flags, one transaction - and the list re-read by the raw engine.
// Each case also reports its phases (milliseconds per block) as counters.
// Apart, the procedure's IN-list of those 10,000 labels: one batch against
// the original's way, one autocommit INSERT per label.
// A first block per case, untimed, is checked: its rows must be the ones the
// procedure writes (the lower bound's included).
// Every block is undone untimed (its history rows, its block row, the
// labels' flags, the two sequences, the session's IN-list), so that every
// iteration blocks the same labels of the same plant.
// Run: qc_bench_block --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "LabelList.h"
#include "RawFetch.h"

#include "data/ChaveClausulaIn.h"
#include "data/U_ORBEX.h"
#include "data/WriteTransaction.h"
#include "db/Database.h"
#include "db/Query.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "quality/data/LabelSearch.h"

#include <QElapsedTimer>
#include <memory>
#include <stdexcept>

using namespace orbex;
using quality::LabelFilters;

namespace {

using bench::scalar;
using bench::sqlite;
using bench::statement;

constexpr int Etiquetas = 10000;

const QString SequenciaBloqueio = QStringLiteral("SQ_BLOQUEIO_LOTE_ENTRADA");
const QString SequenciaHistorico = QStringLiteral("SQ_HIST_BLOQUEIO_LOTE_ENTRADA");

// The list the block starts from: the month's free active labels of one warehouse.
LabelFilters livresDoMes()
{
    LabelFilters f;
    f.empresa = 1;
    f.almoxarifado = 101;
    f.dataProducao = quality::DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    f.etiquetasAtivas = true;
    return f;
}
constexpr int Desbloqueados = 0;

// The free list as a search left it: its rows, and the labels of the first Etiquetas shown.
struct Lista {
    int linhas = 0;
    std::vector<qint64> primeiras;
    bool operator==(const Lista &) const = default;
};

// Lists the free labels and ticks the first Etiquetas shown, as the user does.
Lista listaEMarca()
{
    bench::LabelList &l = bench::labelList();
    l.search(livresDoMes(), Desbloqueados);
    const std::vector<int> &rows = l.grid.displayRows();
    if (rows.size() < size_t(Etiquetas))
        throw std::runtime_error("the list holds " + std::to_string(rows.size()) + " free labels, fewer than "
                                 + std::to_string(Etiquetas));
    const int id = l.query.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    Lista lista{int(rows.size()), {}};
    const ui::DataGrid::UpdateLock lock(l.grid);
    for (int i = 0; i < Etiquetas; ++i) {
        lista.primeiras.push_back(qint64(l.query.asFloat(rows[size_t(i)], id)));
        l.grid.setTicked(rows[size_t(i)], true);
    }
    return lista;
}

// A sequence's last value given out.
qint64 valorSequencia(const QString &name)
{
    const auto query = statement(sqlite() ? QStringLiteral("SELECT LAST_VALUE FROM ORBEX_SEQUENCE WHERE NAME = :NAME")
                                          : QStringLiteral("SELECT last_value FROM pg_sequences "
                                                           "WHERE sequencename = lower(:NAME)"));
    query->param(QStringLiteral("NAME")).setAsString(name);
    query->open();
    if (query->isEmpty() || query->isNull(0, 0))
        throw std::runtime_error("the sequence " + name.toStdString() + " has no value");
    return qint64(query->asFloat(0, 0));
}

// The session's IN-list emptied as at a session's start (on PostgreSQL
// TRUNCATE also gives the temporary table back without dead rows or
// statistics; no autovacuum ever cleans a temporary table).
void esvaziaClausulaIn()
{
    bench::plant().db->executeDirect(sqlite() ? QStringLiteral("DELETE FROM CLAUSULA_IN")
                                              : QStringLiteral("TRUNCATE clausula_in"));
}

// The benchmark's blocks undone, untimed, found by their document number
// (so a run also undoes what a killed run left): the labels' flags (they
// were 0), the history rows, the block rows, and each sequence put back
// before the blocks' values when they are its last ones (when something else
// took a value since, the gap stays: it harms nothing; so does the gap of a
// PostgreSQL block killed before its commit), in one write of the runner.
// Then the session's IN-list is emptied, so that the next block starts like a
// session's first one.
class Desfaz {
public:
    explicit Desfaz(const QString &documento)
    {
        const QString doBloqueio = QStringLiteral(
            "(SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = :DOCUMENTO)");
        m_valores = statement(
            QStringLiteral("SELECT MIN(ID_BLOQUEIO_LOTE_ENTRADA), MAX(ID_BLOQUEIO_LOTE_ENTRADA), "
                           "(SELECT MIN(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                           "WHERE ID_BLOQUEIO_LOTE_ENTRADA IN %1), "
                           "(SELECT MAX(ID_HIST_BLOQUEIO_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                           "WHERE ID_BLOQUEIO_LOTE_ENTRADA IN %1) "
                           "FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = :DOCUMENTO")
                .arg(doBloqueio));
        m_flags = statement(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 0 WHERE BLOQUEADO <> 0 "
                                           "AND ID_LOTE_ENTRADA IN (SELECT ID_LOTE_ENTRADA "
                                           "FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA IN ")
                            + doBloqueio + QLatin1Char(')'));
        m_historico = statement(
            QStringLiteral("DELETE FROM HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_BLOQUEIO_LOTE_ENTRADA IN ") + doBloqueio);
        m_bloqueio = statement(QStringLiteral("DELETE FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = :DOCUMENTO"));
        for (db::Query *q : {m_valores.get(), m_flags.get(), m_historico.get(), m_bloqueio.get()})
            q->param(QStringLiteral("DOCUMENTO")).setAsString(documento);
        m_sequencia = statement(
            sqlite() ? QStringLiteral("UPDATE ORBEX_SEQUENCE SET LAST_VALUE = :ANTES WHERE NAME = :NAME "
                                      "AND LAST_VALUE = :ULTIMO")
                     : QStringLiteral("SELECT setval(CAST(lower(:NAME) AS regclass), :ANTES) FROM pg_sequences "
                                      "WHERE sequencename = lower(:NAME) AND last_value = :ULTIMO"));
    }

    void operator()()
    {
        runWrite([this](db::Database &) {
            m_valores->close();
            m_valores->open();
            m_flags->execSql();
            m_historico->execSql();
            m_bloqueio->execSql();
            if (!m_valores->isNull(0, 0)) {
                voltaSequencia(SequenciaBloqueio, 0);
                if (!m_valores->isNull(0, 2))
                    voltaSequencia(SequenciaHistorico, 2);
            }
        });
        esvaziaClausulaIn();
    }

private:
    // The sequence back before the values of columns `min` and `min` + 1 of m_valores.
    void voltaSequencia(const QString &name, int min)
    {
        m_sequencia->param(QStringLiteral("NAME")).setAsString(name);
        m_sequencia->param(QStringLiteral("ANTES")).setAsInteger(qint64(m_valores->asFloat(0, min)) - 1);
        m_sequencia->param(QStringLiteral("ULTIMO")).setAsInteger(qint64(m_valores->asFloat(0, min + 1)));
        m_sequencia->close();
        m_sequencia->open();   // PostgreSQL's setval is a SELECT
    }

    std::unique_ptr<db::Query> m_valores, m_flags, m_historico, m_bloqueio, m_sequencia;
};

// What every block blocks, fixed by the run's first listing.
struct Plano {
    qint64 setor = 0, motivo = 0;
    QString documento, observacao;
    Lista lista;
    QString listaIds;   // the labels ticked as literal integers, for the set-based statements
};

const Plano &plano()
{
    static const Plano p = [] {
        Plano p;
        p.setor = scalar(QStringLiteral("SELECT MIN(ID_SETOR_INDUSTRIA) FROM SETOR_INDUSTRIA WHERE ATIVO = 1"));
        p.motivo = scalar(
            QStringLiteral("SELECT MIN(ID_MOTIVO_BLOQUEIO) FROM MOTIVO_BLOQUEIO WHERE ATIVO = 1 AND TIPO = 'B'"));
        // The benchmark's own document number: the undo finds its blocks by it,
        // so a run also undoes what a killed run left.
        p.documento = QStringLiteral("BENCH-BLOQUEIO-10000");
        p.observacao = QStringLiteral("Bloqueio de 10.000 etiquetas (benchmark)");
        Desfaz(p.documento)();
        p.lista = listaEMarca();
        QStringList ids;
        for (qint64 id : p.lista.primeiras)
            ids.append(QString::number(id));
        p.listaIds = ids.join(QLatin1Char(','));
        const qint64 livres = scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 0 "
                                                    "AND ID_LOTE_ENTRADA IN (")
                                     + p.listaIds + QLatin1Char(')'));
        if (livres != Etiquetas)   // the undo sets the flags back to 0
            throw std::runtime_error("only " + std::to_string(livres) + " of the labels have BLOQUEADO 0");
        return p;
    }();
    return p;
}

// On each case's first, untimed block, before its undo: the block wrote the
// rows the procedure writes - one block row, a history row per label numbered
// after the sequence's value in label order, every label flagged - and the
// list searched again lost the labels blocked.
void confere(const Plano &p, qint64 bloqueioAntes, qint64 historicoAntes, qint64 listadasDepois)
{
    const auto blocks = statement(QStringLiteral(
        "SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM BLOQUEIO_LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = :DOCUMENTO "
        "AND CODIGO_EMPRESA = 1 AND ID_SETOR_INDUSTRIA = :SETOR AND ID_MOTIVO_BLOQUEIO = :MOTIVO "
        "AND OBSERVACAO = :OBSERVACAO AND USUARIO_BLOQUEIO IS NOT NULL AND DATA_BLOQUEIO IS NOT NULL "
        "AND DATA_DESBLOQUEIO IS NULL AND USUARIO_DESBLOQUEIO IS NULL"));
    const auto bind = [&](db::Query &q) {
        q.param(QStringLiteral("DOCUMENTO")).setAsString(p.documento);
        q.param(QStringLiteral("SETOR")).setAsInteger(p.setor);
        q.param(QStringLiteral("MOTIVO")).setAsInteger(p.motivo);
        q.param(QStringLiteral("OBSERVACAO")).setAsString(p.observacao);
    };
    bind(*blocks);
    blocks->open();
    if (blocks->rowCount() != 1 || qint64(blocks->asFloat(0, 0)) != bloqueioAntes + 1)
        throw std::runtime_error("the block row is not the one the procedure writes");
    const auto history = statement(
        QStringLiteral("SELECT COUNT(*), MIN(D), MAX(D), SUM(CASE WHEN BLOQUEADO = 1 AND ID_SETOR_INDUSTRIA = :SETOR "
                       "AND ID_MOTIVO_BLOQUEIO = :MOTIVO AND NUMERO_DOCUMENTO = :DOCUMENTO "
                       "AND OBSERVACAO_PARECER = :OBSERVACAO AND USUARIO IS NOT NULL AND DATA_OPERACAO IS NOT NULL "
                       "AND ID_LOTE_ENTRADA IN (")
        + p.listaIds
        + QStringLiteral(") THEN 1 ELSE 0 END) FROM (SELECT H.*, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA - ROW_NUMBER() "
                         "OVER (ORDER BY H.ID_LOTE_ENTRADA) AS D FROM HIST_BLOQUEIO_LOTE_ENTRADA H "
                         "WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = :BLOQUEIO) X"));
    bind(*history);
    history->param(QStringLiteral("BLOQUEIO")).setAsInteger(bloqueioAntes + 1);
    history->open();
    const qint64 rows = qint64(history->asFloat(0, 0));
    if (rows != Etiquetas || qint64(history->asFloat(0, 1)) != historicoAntes
        || qint64(history->asFloat(0, 2)) != historicoAntes || qint64(history->asFloat(0, 3)) != Etiquetas)
        throw std::runtime_error("the block wrote " + std::to_string(rows)
                                 + " history rows, not the procedure's 10,000 (numbered in label order)");
    const qint64 flagged = scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1 "
                                                 "AND ID_LOTE_ENTRADA IN (")
                                  + p.listaIds + QLatin1Char(')'));
    if (flagged != Etiquetas)
        throw std::runtime_error("the block flagged " + std::to_string(flagged) + " labels, not 10,000");
    if (listadasDepois != p.lista.linhas - Etiquetas)
        throw std::runtime_error("the list searched again holds " + std::to_string(listadasDepois) + " rows, not "
                                 + std::to_string(p.lista.linhas - Etiquetas));
}

// Milliseconds per block of each phase, reported as counters.
class Fases {
public:
    void inicia() { m_timer.start(); }
    void marca(const char *fase)
    {
        m_ns[fase] += m_timer.nsecsElapsed();
        m_timer.start();
    }
    void reporta(benchmark::State &state) const
    {
        for (const auto &[fase, ns] : m_ns)
            state.counters[fase] = benchmark::Counter(double(ns) / 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    QElapsedTimer m_timer;
    std::map<std::string, qint64> m_ns;
};

// The block dialog's transaction, through the dialogs' write runner:
// `escreve` (its phase "procedure ms"), then the commit ("commit ms"); a
// failure rolls back.
void naTransacao(Fases &fases, const std::function<void(db::Database &)> &escreve)
{
    runWrite([&](db::Database &database) {
        escreve(database);
        fases.marca("procedure ms");
    });
    fases.marca("commit ms");
}

// The ticked identifiers, collected as "Bloquear" collects them: every row
// of the list (not only those shown) in row order, refused at a status that
// may not be blocked.
std::vector<qint64> marcadas(const db::Query &q)
{
    std::optional<std::vector<qint64>> ids = quality::EtiquetasDaOperacao(q, QStringLiteral("B"));
    if (!ids)
        throw std::runtime_error("a ticked label may not be blocked");
    return std::move(*ids);
}

// The timed work of a case: one block, returning the rows the list holds afterwards.
using Bloqueia = std::function<qint64(Fases &)>;

// One block case: `prepara` builds the timed work once per run of the case.
// A first block, untimed and checked, compiles the statements and reads the
// pages the measured blocks use. Before each block the list is searched and
// ticked again; after it the block is undone; neither is timed.
void caso(benchmark::State &state, bool listaComMarcas, const std::function<Bloqueia(const Plano &)> &prepara)
{
    try {
        const Plano &p = plano();
        Desfaz desfaz(p.documento);
        desfaz();   // a clean start: the IN-list
        if (!listaComMarcas)   // the list's statement composed for the raw re-read
            bench::labelList().search(livresDoMes(), Desbloqueados);
        const Bloqueia bloqueia = prepara(p);
        const auto antes = [&] {
            if (listaComMarcas && !(listaEMarca() == p.lista))
                throw std::runtime_error("the free list is not the run's first one (was the plant restored?)");
        };
        // One block, then its undo (also when the block or its check fails).
        const auto bloco = [&](Fases &fases, bool confereBloco) {
            qint64 listadas = 0;
            try {
                const qint64 bloqueioAntes = confereBloco ? valorSequencia(SequenciaBloqueio) : 0;
                const qint64 historicoAntes = confereBloco ? valorSequencia(SequenciaHistorico) : 0;
                fases.inicia();
                listadas = bloqueia(fases);
                if (confereBloco)
                    confere(p, bloqueioAntes, historicoAntes, listadas);
            } catch (...) {
                desfaz();
                throw;
            }
            return listadas;
        };

        antes();
        Fases aquecimento;
        qint64 listadas = bloco(aquecimento, true);
        desfaz();

        Fases fases;
        for (auto _ : state) {
            state.PauseTiming();
            antes();
            state.ResumeTiming();
            listadas = bloco(fases, false);
            state.PauseTiming();
            desfaz();
            state.ResumeTiming();
        }
        fases.reporta(state);
        state.counters["rows after"] = double(listadas);
    } catch (const std::exception &failure) {
        state.SkipWithError(failure.what());
    }
}

// The window's path: collect, the procedure (IN-list included) in the
// dialog's transaction, commit, search again.
qint64 blocoModulo(const Plano &p, Fases &fases)
{
    bench::LabelList &l = bench::labelList();
    quality::OperacaoBloqueio operacao;
    operacao.ids = marcadas(l.query);
    fases.marca("collect ms");

    operacao.idSetorIndustria = p.setor;
    operacao.idMotivoBloqueio = p.motivo;
    operacao.tipoOperacao = QStringLiteral("B");
    operacao.numeroDocumento = p.documento;
    operacao.observacaoParecer = p.observacao;
    operacao.codigoEmpresa = 1;
    operacao.tipoOperacaoDocumento = 0;
    naTransacao(fases, [&](db::Database &database) { quality::ExecutaBloqueioDesbloqueio(database, operacao); });

    l.search(livresDoMes(), Desbloqueados);
    fases.marca("search ms");
    return l.query.rowCount();
}

// The same rows with the least work. The identifiers are the ones the
// procedure takes: the block's next value, then one history value per label
// in label order. SQLite's sequences are rows of ORBEX_SEQUENCE, so one
// UPDATE takes the whole range (writers are serialised); PostgreSQL takes
// them from the sequence itself, nextval per row, the only safe way there.
class LimiteInferior {
public:
    explicit LimiteInferior(const Plano &p)
    {
        const QString etiquetas = QStringLiteral("L.ID_LOTE_ENTRADA IN (") + p.listaIds + QLatin1Char(')');
        if (sqlite()) {
            m_ids = statement(QStringLiteral("UPDATE ORBEX_SEQUENCE SET LAST_VALUE = LAST_VALUE + CASE NAME WHEN '")
                              + SequenciaBloqueio + QStringLiteral("' THEN 1 ELSE %1 END WHERE NAME IN ('").arg(Etiquetas)
                              + SequenciaBloqueio + QStringLiteral("', '") + SequenciaHistorico
                              + QStringLiteral("') RETURNING NAME, LAST_VALUE"));
        } else {
            // The same two columns as SQLite's; the history values come row by row below.
            m_ids = statement(QStringLiteral("SELECT 'SQ_BLOQUEIO_LOTE_ENTRADA', nextval('sq_bloqueio_lote_entrada')"));
        }
        m_bloqueio = statement(QStringLiteral(
            "INSERT INTO BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA, "
            "ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO) "
            "VALUES (:BLOQUEIO, 1, :SETOR, :MOTIVO, :DOCUMENTO, :OBSERVACAO, db_user(), sysdate())"));
        // The date and user once for all rows, as the engine gives them to one statement.
        m_historico = statement(
            QStringLiteral("WITH K AS MATERIALIZED (SELECT sysdate() AS DATA_OPERACAO, db_user() AS USUARIO) "
                           "INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, "
                           "ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, "
                           "ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, OBSERVACAO_PARECER) SELECT ")
            + (sqlite() ? QStringLiteral(":BASE + ROW_NUMBER() OVER (ORDER BY L.ID_LOTE_ENTRADA)")
                        : QStringLiteral("nextval('sq_hist_bloqueio_lote_entrada')"))
            + QStringLiteral(", L.ID_LOTE_ENTRADA, :SETOR, :MOTIVO, 1, K.DATA_OPERACAO, K.USUARIO, :BLOQUEIO, "
                             ":DOCUMENTO, :OBSERVACAO FROM LOTE_ENTRADA L CROSS JOIN K WHERE ")
            + etiquetas + QStringLiteral(" ORDER BY L.ID_LOTE_ENTRADA"));
        for (db::Query *q : {m_bloqueio.get(), m_historico.get()}) {
            q->param(QStringLiteral("SETOR")).setAsInteger(p.setor);
            q->param(QStringLiteral("MOTIVO")).setAsInteger(p.motivo);
            q->param(QStringLiteral("DOCUMENTO")).setAsString(p.documento);
            q->param(QStringLiteral("OBSERVACAO")).setAsString(p.observacao);
        }
        m_flags = statement(QStringLiteral("UPDATE LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA IN (")
                            + p.listaIds + QLatin1Char(')'));
    }

    void operator()(Fases &fases)
    {
        naTransacao(fases, [this](db::Database &) {
            m_ids->close();
            m_ids->open();
            qint64 bloqueio = 0, ultimoHistorico = 0;
            for (int row = 0; row < m_ids->rowCount(); ++row) {
                const qint64 value = qint64(m_ids->asFloat(row, 1));
                (m_ids->value(row, 0).toString().toUpper() == SequenciaBloqueio ? bloqueio : ultimoHistorico) = value;
            }
            m_bloqueio->param(QStringLiteral("BLOQUEIO")).setAsInteger(bloqueio);
            m_bloqueio->execSql();
            m_historico->param(QStringLiteral("BLOQUEIO")).setAsInteger(bloqueio);
            if (db::Param *base = m_historico->findParam(QStringLiteral("BASE")))
                base->setAsInteger(ultimoHistorico - Etiquetas);
            m_historico->execSql();
            m_flags->execSql();
        });
    }

private:
    std::unique_ptr<db::Query> m_ids, m_bloqueio, m_historico, m_flags;
};

// The IN-list of the run's 10,000 labels, emptied untimed after each fill:
// in one batch on the connection, as the block procedure lists them, or one
// autocommit INSERT per label, as the original's window listed them before
// opening the dialog. The first fill, untimed, is checked.
void listaIn(benchmark::State &state, bool umInsertPorEtiqueta)
{
    try {
        const Plano &p = plano();
        const auto preenche = [&] {
            if (!umInsertPorEtiqueta) {
                InsereClausulaIn(*bench::plant().db, ChaveClausulaIn::Etiquetas, p.lista.primeiras);
                return;
            }
            for (qint64 id : p.lista.primeiras)
                InsereClausulaIn(numero(ChaveClausulaIn::Etiquetas), QVariant(id));
        };
        esvaziaClausulaIn();
        preenche();
        const qint64 listadas = scalar(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM CLAUSULA_IN WHERE CHAVE = %1")
                                           .arg(numero(ChaveClausulaIn::Etiquetas)));
        esvaziaClausulaIn();
        if (listadas != Etiquetas)
            throw std::runtime_error("the IN-list holds " + std::to_string(listadas) + " labels, not 10,000");
        for (auto _ : state) {
            preenche();
            state.PauseTiming();
            esvaziaClausulaIn();
            state.ResumeTiming();
        }
    } catch (const std::exception &failure) {
        state.SkipWithError(failure.what());
    }
}

void registerAll()
{
    const auto modulo = [](const Plano &p) -> Bloqueia {
        return [&p](Fases &f) { return blocoModulo(p, f); };
    };
    // A few blocks per repetition, fixed: with the listing before and the
    // undo after each, a block costs about half a second on SQLite and two on
    // PostgreSQL, and a run of the cases stays near a minute and a half.
    const int blocos = sqlite() ? 5 : 2;
    bench::add("block 10000/module", [modulo](benchmark::State &s) { caso(s, true, modulo); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(blocos);
    bench::add("block 10000/set-based lower bound", [](benchmark::State &s) {
        caso(s, false, [](const Plano &p) -> Bloqueia {
            auto limite = std::make_shared<LimiteInferior>(p);
            return [limite](Fases &f) {
                (*limite)(f);
                const qint64 rows = bench::rawFetch(bench::labelList().query);
                f.marca("search ms");
                return rows;
            };
        });
    })->Unit(benchmark::kMillisecond)->Iterations(blocos);
    bench::add("in-list 10000/one batch", [](benchmark::State &s) { listaIn(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(blocos);
    bench::add("in-list 10000/one insert per label", [](benchmark::State &s) { listaIn(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(blocos);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runPlantBenchmarks(
        argc, argv, registerAll,
        {
            {"block 10,000 labels, end to end vs set-based lower bound", "block 10000/module",
             "block 10000/set-based lower bound", 3.0},
            {"IN-list of 10,000 labels, one autocommit insert per label vs one batch",
             "in-list 10000/one insert per label", "in-list 10000/one batch", 0},
        });
}
