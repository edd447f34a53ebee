// The label inquiry on the 1,000,000-label plant:
//  - a lookup by label number, from the number typed and confirmed with Enter
//    to the window filled (the barcode layout of the reading's length, the
//    label-number setting, the label query, the details, the history list and
//    the status colour; the repaint is the scan's case), against the raw
//    engine running the same five statements with the same values and
//    reading every row; the label query's and the history's plans must read
//    every table that grows with the plant by an index;
//  - a scan to screen: a packet written to the reader's pty until the details
//    are painted, the window on the plant's registered serial terminal
//    (reported, held to 100 ms on SQLite);
//  - the traceability statement of a boneless box (the branch that reads the
//    boxes printed on the box's day) through the window's query, against the
//    raw engine, by index;
//  - the cost follows the rows: the lookup's statements on the plant with ten
//    times the block history (QC_BENCH_SQLITE_HISTORY / QC_BENCH_PG_HISTORY)
//    against the same on the plant, with the rows each returned.
// Run: qc_bench_inquiry --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "RawFetch.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "inquiry/TF_ConsultaEtiqueta.h"
#include "inquiry/TF_ConsultaEtiquetaDetalhe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMultiMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <memory>

using namespace orbex;

namespace {

const SqlFile sql(QStringLiteral(":/inquiry/TF_ConsultaEtiqueta.sql"));

// The tables that grow with the plant's boxes, orders and weighings: a plan
// that scans one of them fails the case (the small tables - categories, the
// few inventories and transformations of the plant - may be scanned).
const QStringList &largeTables()
{
    static const QStringList tables = {
        QStringLiteral("LOTE_ENTRADA"),     QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA"),
        QStringLiteral("ITEM_PEDIDO_LOTE"), QStringLiteral("ITEM_PEDIDO"),
        QStringLiteral("PEDIDO"),           QStringLiteral("NOTA_SAIDA"),
        QStringLiteral("PESAGEM_DESOSSA"),  QStringLiteral("QUARTEIO"),
        QStringLiteral("ITEM_LOTE_DEVOLUCAO"), QStringLiteral("ORDEM_PRODUCAO"),
        QStringLiteral("TABELA_PCP"),       QStringLiteral("LOTE_ABATE"),
    };
    return tables;
}

// The scans of large tables in the engine's plan of `query`, empty when there is none. PostgreSQL names the
// table; SQLite names the statement's alias, which the statement's FROM and JOIN clauses map to their tables
// (a materialized subquery or a co-routine scanned under an alias is no table).
QStringList largeScans(const db::Query &query)
{
    const QString plan = bench::rawPlan(query);
    QStringList scans;
    if (!bench::sqlite()) {
        static const QRegularExpression seqScan(QStringLiteral("Seq Scan on (\\w+)"));
        for (auto m = seqScan.globalMatch(plan); m.hasNext();) {
            const QString table = m.next().captured(1).toUpper();
            if (largeTables().contains(table))
                scans << table;
        }
        return scans;
    }
    static const QRegularExpression aliasOf(QStringLiteral("\\b(?:FROM|JOIN)\\s+(\\w+)\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QMultiMap<QString, QString> tables;   // alias -> table
    for (auto m = aliasOf.globalMatch(query.text()); m.hasNext();) {
        const QRegularExpressionMatch a = m.next();
        tables.insert(a.captured(2).toUpper(), a.captured(1).toUpper());
    }
    static const QRegularExpression derived(QStringLiteral("^(?:MATERIALIZE|CO-ROUTINE) (\\w+)"),
                                            QRegularExpression::MultilineOption);
    QStringList notTables;
    for (auto m = derived.globalMatch(plan); m.hasNext();)
        notTables << m.next().captured(1).toUpper();
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"), QRegularExpression::MultilineOption);
    for (auto m = scan.globalMatch(plan); m.hasNext();) {
        const QString alias = m.next().captured(1).toUpper();
        if (notTables.contains(alias))
            continue;
        for (const QString &table : tables.values(alias))
            if (largeTables().contains(table))
                scans << alias + QStringLiteral(" (") + table + QLatin1Char(')');
    }
    return scans;
}

// Fails the case unless every plan reads its large tables by index.
bool plansByIndex(benchmark::State &state, const std::vector<const db::Query *> &queries)
{
    for (const db::Query *query : queries) {
        const QStringList scans = largeScans(*query);
        if (!scans.isEmpty()) {
            state.SkipWithError(("the plan scans " + scans.join(QStringLiteral(", ")) + ":\n" + bench::rawPlan(*query))
                                    .toStdString()
                                    .c_str());
            return false;
        }
    }
    return true;
}

// A box of the plant with a history: produced, blocked and released, in the middle of the table.
QString sampleLabel()
{
    const auto query = bench::statement(QStringLiteral(
        "SELECT L.NUMERO_CAIXA FROM LOTE_ENTRADA L WHERE L.ID_LOTE_ENTRADA >= 500000 "
        "AND EXISTS (SELECT 1 FROM HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
        "AND H.BLOQUEADO = 0) ORDER BY L.ID_LOTE_ENTRADA LIMIT 1"));
    query->open();
    if (query->isEmpty())
        throw std::runtime_error("the plant has no box blocked and released");
    return query->value(0, 0).toString();
}

// The lookup's statements as the window runs them for a reading that is the
// label number itself: the barcode layout of its length (the number's item,
// the plant code's item), the company's label-number setting, the label
// query and the history.
struct LookupStatements {
    std::vector<std::unique_ptr<db::Query>> queries;

    LookupStatements(db::Database *plant, const QString &numero)
    {
        for (const char *campo : {"NUMERO_CAIXA", "CODIGO_FABRICA"}) {
            auto &q = add(plant, "Q_ParametoCodigoBarras");
            q.param(QStringLiteral("CAMPO_CHAVE")).setAsFloat(numero.size());
            q.param(QStringLiteral("COLUNA_RELACIONADA")).setAsString(QString::fromLatin1(campo));
        }
        add(plant, "ParametroNumeroEtiqueta");
        add(plant, "Q_LoteEntrada").param(QStringLiteral("NUMERO_CAIXA")).setAsString(numero);
        add(plant, "Q_Operacoes").param(QStringLiteral("NUMERO_CAIXA")).setAsString(numero);
    }
    db::Query &add(db::Database *plant, const char *section)
    {
        queries.push_back(std::make_unique<db::Query>(plant));
        queries.back()->setText(sql(QString::fromLatin1(section)));
        return *queries.back();
    }
    const db::Query &labelQuery() const { return *queries[3]; }
    const db::Query &history() const { return *queries[4]; }
    qint64 fetch() const
    {
        qint64 rows = 0;
        for (const auto &q : queries)
            rows += bench::rawFetch(*q);
        return rows;
    }
};

// The window's events handled and its repaint flushed.
void paint()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

// The inquiry window as a user has it open: on the plant's registered serial
// terminal (a pty stands for the reader, written by the "scanner" end) or on
// an unregistered workstation, which types.
class Janela {
public:
    explicit Janela(bool serial)
    {
        qputenv("QC_SOUND_OK", QByteArrayLiteral("/nonexistent/Ok.wav"));
        qputenv("QC_SOUND_ERRO", QByteArrayLiteral("/nonexistent/Erro.wav"));
        qputenv("ClientName", serial ? QByteArrayLiteral("EXPEDICAO01") : QByteArrayLiteral("BANCADA01"));
        if (serial)
            openPty();
        janela = std::make_unique<inquiry::TF_ConsultaEtiqueta>();
        QObject::connect(&janela->Q_LoteEntrada(), &db::Query::afterOpen, [this] { ++aberturas; });
        janela->show();
        if (!QTest::qWaitForWindowExposed(janela.get()))
            throw std::runtime_error("the inquiry window did not show");
        campo = janela->findChild<QLineEdit *>(QStringLiteral("edtCodBar"));
        paint();
    }
    ~Janela()
    {
        janela.reset();
        if (socat.state() != QProcess::NotRunning) {
            socat.kill();
            socat.waitForFinished();
        }
        if (!cwd.isEmpty())
            QDir::setCurrent(cwd);
    }

    // Typed and confirmed with Enter: when the key has been handled, the window's fields, history list and
    // status colour hold the box.
    void digita(const QString &numero)
    {
        campo->setText(numero);
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
    }

    // Written to the reader's line, until the lookup has filled and painted the window.
    bool le(const QByteArray &leitura)
    {
        const int antes = aberturas;
        if (scanner.write(leitura + "\r\n") != leitura.size() + 2)
            return false;
        QElapsedTimer limite;
        limite.start();
        while (aberturas == antes) {
            if (limite.elapsed() > 10000)
                return false;
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        paint();
        return true;
    }

    bool achou() const { return janela->Q_LoteEntrada().rowCount() == 1 && janela->Q_Operacoes().rowCount() > 0; }

    std::unique_ptr<inquiry::TF_ConsultaEtiqueta> janela;
    QLineEdit *campo = nullptr;
    int aberturas = 0;

private:
    void openPty()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (program.isEmpty())
            throw std::runtime_error("socat is missing (one of the dev script's packages)");
        const QString porta = dir.filePath(QStringLiteral("leitor")), lado = dir.filePath(QStringLiteral("scanner"));
        socat.start(program, {QStringLiteral("pty,raw,echo=0,link=") + porta, QStringLiteral("pty,raw,echo=0,link=") + lado});
        QElapsedTimer limite;
        limite.start();
        while (!(QFileInfo::exists(porta) && QFileInfo::exists(lado)) && limite.elapsed() < 20000)
            QThread::msleep(10);
        // The reader's port is the one PORT.INI names, read from the working folder.
        QFile ini(dir.filePath(QStringLiteral("PORT.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write PORT.INI");
        ini.write("[ComPort2]\r\nPort=" + porta.toLocal8Bit() + "\r\nBaudRate=9600\r\nFlowControl=None\r\n");
        ini.close();
        cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        scanner.setFileName(lado);
        if (!scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw std::runtime_error("cannot open the scanner's end of the pty");
    }

    QTemporaryDir dir;
    QString cwd;
    QProcess socat;
    QFile scanner;
};

Janela &janela(bool serial)
{
    static Janela *instances[2] = {};
    Janela *&instance = instances[serial ? 1 : 0];
    if (!instance) {
        instance = new Janela(serial);
        bench::atTeardown([&instance] { delete instance; instance = nullptr; });
    }
    return *instance;
}

// The plans' case of its own, so that a plan that scans fails it while the timings are still measured.
void lookupPlans(benchmark::State &state, const QString &numero)
{
    const LookupStatements statements(bench::plant().db, numero);
    if (!plansByIndex(state, {&statements.labelQuery(), &statements.history()}))
        return;
    for (auto _ : state) {
    }
}

// The readings follow each other without a repaint between them, as the raw
// engine's runs do. The repaint is the scan's case (here the window as
// filled, as the label search measures its grid); between two readings its
// 20 ms of drawing left the next one to start with cold caches and an idle
// server process, which the raw engine's back-to-back runs never had.
void lookupModule(benchmark::State &state, const QString &numero)
{
    Janela &j = janela(false);
    j.digita(numero);   // the statements compiled, as a window's first reading does once
    for (auto _ : state)
        j.digita(numero);
    paint();
    if (!j.achou())
        state.SkipWithError("the window did not show the box and its history");
    state.counters["history rows"] = double(j.janela->Q_Operacoes().rowCount());
}

void lookupRaw(benchmark::State &state, const QString &numero, db::Database *plant = nullptr)
{
    const LookupStatements statements(plant ? plant : bench::plant().db, numero);
    qint64 rows = statements.fetch();   // the statements compiled, as for the module
    for (auto _ : state)
        rows = statements.fetch();
    state.counters["rows"] = double(rows);
    state.counters["history rows"] = double(bench::rawFetch(statements.history()));
}

void scanToScreen(benchmark::State &state, const QString &numero)
{
    Janela &j = janela(true);
    for (auto _ : state) {
        if (!j.le(numero.toLatin1())) {
            state.SkipWithError("the reading did not reach the window");
            return;
        }
    }
    if (!j.achou())
        state.SkipWithError("the window did not show the box and its history");
}

// A boneless box whose own order weighed no quarters, so that its
// traceability reads the quarters of every box printed on its day.
struct BonelessBox {
    double id = 0;
    QDateTime day;
};

BonelessBox bonelessBox()
{
    const auto query = bench::statement(QStringLiteral(
        "SELECT L.ID_LOTE_ENTRADA, L.DATA_PRODUCAO FROM LOTE_ENTRADA L "
        "INNER JOIN PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
        "WHERE L.ID_LOTE_ENTRADA >= 500000 AND P.TIPO_CLASSIFICACAO IS NULL AND L.DATA_IMPRESSA IS NOT NULL "
        "AND NOT EXISTS (SELECT 1 FROM QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA) "
        "AND NOT EXISTS (SELECT 1 FROM ORDEM_PRODUCAO O INNER JOIN PESAGEM_DESOSSA PD "
        "ON PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO WHERE O.ID_TABELA_PCP = L.ID_TABELA_PCP) "
        "ORDER BY L.ID_LOTE_ENTRADA LIMIT 1"));
    query->open();
    if (query->isEmpty())
        throw std::runtime_error("the plant has no boneless box of an order without weighings");
    return {query->asFloat(0, 0), QDateTime(query->value(0, 1).toDateTime().date(), QTime(0, 0))};
}

// The traceability window with its query bound to the box as exibirDetalhes binds it.
inquiry::TF_ConsultaEtiquetaDetalhe &detalhe(const BonelessBox &box)
{
    static inquiry::TF_ConsultaEtiquetaDetalhe *instance = [] {
        auto *w = new inquiry::TF_ConsultaEtiquetaDetalhe;
        bench::atTeardown([w] { delete w; });
        w->show();
        paint();
        return w;
    }();
    db::Query &q = instance->Q_LoteEntradaDetalhe();
    q.close();
    q.param(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(std::round(box.id));
    q.param(QStringLiteral("DATA_ABATE")).setAsDateTime(box.day);
    return *instance;
}

void traceabilityPlan(benchmark::State &state, const BonelessBox &box)
{
    if (!plansByIndex(state, {&detalhe(box).Q_LoteEntradaDetalhe()}))
        return;
    for (auto _ : state) {
    }
}

// The lines in the window's grid model are part of the case, its repaint is
// not: the openings follow each other, as the raw engine's runs do (see
// lookupModule).
void traceabilityModule(benchmark::State &state, const BonelessBox &box)
{
    inquiry::TF_ConsultaEtiquetaDetalhe &w = detalhe(box);
    w.Q_LoteEntradaDetalhe().open();   // the statement compiled, as the window's first opening does once
    for (auto _ : state) {
        w.Q_LoteEntradaDetalhe().close();
        w.Q_LoteEntradaDetalhe().open();
    }
    paint();
    state.counters["rows"] = double(w.Q_LoteEntradaDetalhe().rowCount());
    if (w.Q_LoteEntradaDetalhe().isEmpty())
        state.SkipWithError("the boneless box has no traceability lines");
}

void traceabilityRaw(benchmark::State &state, const BonelessBox &box)
{
    const db::Query &q = detalhe(box).Q_LoteEntradaDetalhe();
    qint64 rows = bench::rawFetch(q);   // the statement compiled, as for the module
    for (auto _ : state)
        rows = bench::rawFetch(q);
    state.counters["rows"] = double(rows);
}

using bench::compared;

void registerAll()
{
    const QString numero = sampleLabel();
    bench::add("lookup by label number, plans by index", [numero](benchmark::State &s) { lookupPlans(s, numero); })
        ->Iterations(1)
        ->Repetitions(1);
    compared(bench::add("lookup by label number/module", [numero](benchmark::State &s) { lookupModule(s, numero); }));
    compared(bench::add("lookup by label number/raw", [numero](benchmark::State &s) { lookupRaw(s, numero); }));
    bench::add("scan to screen/module", [numero](benchmark::State &s) { scanToScreen(s, numero); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    const BonelessBox box = bonelessBox();
    bench::add("traceability of a boneless box, plan by index", [box](benchmark::State &s) { traceabilityPlan(s, box); })
        ->Iterations(1)
        ->Repetitions(1);
    compared(bench::add("traceability of a boneless box/module", [box](benchmark::State &s) { traceabilityModule(s, box); }));
    compared(bench::add("traceability of a boneless box/raw", [box](benchmark::State &s) { traceabilityRaw(s, box); }));

    // The same box on the plant with ten times the block history.
    if (db::Database *history = bench::historyPlant())
        compared(bench::add("lookup by label number, 10x block history/raw",
                            [numero, history](benchmark::State &s) { lookupRaw(s, numero, history); }));
}

} // namespace

int main(int argc, char **argv)
{
    // The heap keeps what it frees, as a long-running host's does once its
    // allocator has adapted: with the default threshold the raw engine's SQLite
    // statements, in a process that had not yet freed a large block, gave
    // memory back at the end of each run and page-faulted it in again at the
    // next (0.47 ms a lookup instead of 0.12 ms), so that the baseline
    // depended on which case the interleaving had run first.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    bool sqlite = false;
    for (int i = 1; i < argc; ++i)
        sqlite = sqlite || std::strcmp(argv[i], "--engine=sqlite") == 0;
    return bench::runPlantBenchmarks(
        argc, argv, registerAll,
        {
            {"lookup by label number, typed to filled", "lookup by label number/module", "lookup by label number/raw",
             1.25},
            {"scan to screen, against the lookup's statements (100 ms on SQLite)", "scan to screen/module",
             "lookup by label number/raw", 0,
             {}, {}, sqlite ? 0.1 : 0},
            {"traceability of a boneless box (the day's boxes)", "traceability of a boneless box/module",
             "traceability of a boneless box/raw", 1.25},
            {"lookup's statements, 10x block history against the plant", "lookup by label number, 10x block history/raw",
             "lookup by label number/raw", 0},
        });
}
