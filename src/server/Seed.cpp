// The demo plant over time: production orders, receipts, customer orders,
// and the label boxes with everything that happens to them (shipping,
// returns, consumption, cancelling, blocks and releases). Everything comes
// from the seed's own generator, so the same seed writes the same rows.

#include "Seed.h"

#include "RoutineLogic.h"
#include "RowInserter.h"
#include "Schema.h"
#include "SeedPlant.h"
#include "SeedContabilizacao.h"
#include "SeedTerminais.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <algorithm>
#include <map>
#include <set>

namespace orbex::server {

using namespace seeding;
using routines::Seconds;

namespace {

constexpr Seconds kHour = 3600;
constexpr Seconds kDay = 86400;
// Gives midnight at the start of the last day of the plant. An invalid date in the options falls
// back to the default that SeedOptions itself carries, so the rest of the code can count on a real
// date.
Seconds lastDayOf(const SeedOptions &options)
{
    const QDate day = options.lastDay.isValid() ? options.lastDay : SeedOptions().lastDay;
    return routines::secondsOf(day.year(), day.month(), day.day());
}

// The plant's sequences and the key each one numbers.
struct SequenceKey { const char *sequence, *table, *column; };
// The seed numbers its rows with its own counters and never draws from the database's sequences.
// writeSequences() walks this list at the end and moves each sequence up to the highest key in its
// column; a sequence that is not listed stays where it was, and could then hand out a key the seed
// has used.
const SequenceKey kSequences[] = {
    {"SQ_BLOQUEIO_LOTE_ENTRADA", "BLOQUEIO_LOTE_ENTRADA", "ID_BLOQUEIO_LOTE_ENTRADA"},
    {"SQ_HIST_BLOQUEIO_LOTE_ENTRADA", "HIST_BLOQUEIO_LOTE_ENTRADA", "ID_HIST_BLOQUEIO_LOTE_ENTRADA"},
    {"SQ_LOTE_ENTRADA", "LOTE_ENTRADA", "ID_LOTE_ENTRADA"},
    {"SQ_PALLET", "PALLET", "ID_PALLET"},
    {"SQ_TABELA_PCP", "TABELA_PCP", "ID_TABELA_PCP"},
    {"SQ_ITEM_TABELA_PCP", "ITEM_TABELA_PCP", "ID_ITEM_TABELA_PCP"},
    {"SQ_ORDEM_PRODUCAO", "ORDEM_PRODUCAO", "ID_ORDEM_PRODUCAO"},
    {"SQ_ORDEM_VENDA", "ORDEM_VENDA", "ID_ORDEM_VENDA"},
    {"SQ_PEDIDO", "PEDIDO", "SEQUENCIAL_PEDIDO"},
    {"SQ_ITEM_PEDIDO", "ITEM_PEDIDO", "ID_ITEM_PEDIDO"},
    {"SQ_ITEM_PEDIDO_LOTE", "ITEM_PEDIDO_LOTE", "ID_ITEM_PEDIDO_LOTE"},
    {"SQ_RECEPCAO_PRODUTO", "RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO"},
    {"SQ_ITEM_RECEPCAO_PRODUTO", "ITEM_RECEPCAO_PRODUTO", "ID_ITEM_RECEPCAO_PRODUTO"},
    {"SQ_RECEPCAO_ITEM_RASTREADO", "RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_ITEM_RASTREADO"},
    {"SQ_BOLETIM_OCORRENCIA_DEV", "BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV"},
    {"SQ_BOLETIM_OCORRENCIA_DEV_ITEM", "BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV_ITEM"},
    {"SQ_LOTE_DEVOLUCAO", "LOTE_DEVOLUCAO", "ID_LOTE_DEVOLUCAO"},
    {"SQ_ITEM_LOTE_DEVOLUCAO", "ITEM_LOTE_DEVOLUCAO", "ID_ITEM_LOTE_DEVOLUCAO"},
    {"SQ_NOTA_ENTRADA", "NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
    {"SQ_PESAGEM_DESOSSA", "PESAGEM_DESOSSA", "ID_PESAGEM_DESOSSA"},
    {"SQ_LOTE_ABATE", "LOTE_ABATE", "ID_LOTE_ABATE"},
};

// A null pointer becomes a null QString, which RowInserter::text() writes as NULL. Optional
// catalog texts can therefore be passed straight through.
QString u(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString brazilianDate(Seconds s)
{
    return QString::fromStdString(routines::formatBrazilian(s)).left(10);
}

// Rounds a weight to three decimals, that is to whole grams: 21.34567 kg gives 21345.67, rounds to
// 21346 and comes back as 21.346.
double grams(double kg)
{
    return double(qRound64(kg * 1000)) / 1000;
}

// A planned production order, kept in memory for the whole run. `products` and `items` run in
// parallel, items[i] being the key of the row for products[i]. `day` is an index counted from the
// first day of the period, not a date, and `weight` is only a relative share that allocateLabels()
// turns into a number of labels.
struct Order {
    qint64 id = 0;
    int company = 0;
    int line = 0;
    int day = 0;
    std::vector<int> products;
    std::vector<qint64> items;
    std::optional<qint64> salesOrder;
    std::optional<qint64> market;
    double weight = 0;
};

// A planned receipt with two pairs of parallel lists: itemTraced[i] is the traced origin of
// items[i], and tracedSlaughter[t] is the slaughter date of traced[t]. runReceipt() has to go from
// an item through its origin's key to that date, so the lists must grow together.
struct Receipt {
    qint64 id = 0;
    int company = 0;
    int day = 0;
    int entity = 0;
    int warehouse = 0;
    Seconds time = 0;
    std::vector<int> products;
    std::vector<qint64> items;
    std::vector<qint64> itemTraced;   // per item, its traced origin
    std::vector<qint64> traced;
    std::vector<Seconds> tracedSlaughter;
    double weight = 0;
};

struct SalesOrder {
    qint64 id = 0;
    int company = 0;
    int day = 0;   // creation, may be before the first production day
    qint64 market = 0;
};

struct Pedido {
    qint64 id = 0;
    int client = 0;
};

// A label starts as Stock and leaves that state in runOrder(), runReceipt() or one of the methods
// they call. writeGroup() turns the fate into two flags: Shipped and Requisitioned set EXPEDIDO,
// Consumed and Cancelled set CANCELADO, Stock and Returned set neither. Blocks other than those
// made for a return take Stock labels only.
enum class Fate { Stock, Shipped, Returned, Consumed, Cancelled, Requisitioned };

// One box, built up step by step and written once by writeGroup() as a row of LOTE_ENTRADA. Its
// key is given on creation, so pallets, shipments and block history can refer to it before the row
// exists. An empty optional or a null string ends up as NULL.
struct Label {
    qint64 id = 0;
    QString numero;
    int product = 0;
    int warehouse = 0;
    std::optional<qint64> room, address, pallet, order, line, salesOrder, market;
    Seconds production = 0;
    std::optional<Seconds> slaughter;
    Seconds printed = 0;
    double weight = 0;
    int pieces = 1;
    QString sif;
    bool secondCopy = false;
    std::optional<qint64> receiptItem, returnItem, originReceipt, originTraced;
    Fate fate = Fate::Stock;
    // shipping
    std::optional<qint64> shipment;       // ID_ITEM_PEDIDO_LOTE
    qint64 shipmentItem = 0;               // ID_ITEM_PEDIDO
    qint64 pedido = 0;                     // SEQUENCIAL_PEDIDO
    Seconds shipTime = 0;
    // Empty for a box that was never shipped or has come back, which is written as NULL; 1 or 0
    // for a shipped one.
    std::optional<int> released;           // LIBERADO_SAIDA
    // leaving the stock otherwise
    std::optional<Seconds> exit;
    std::optional<qint64> consumingOrder;
    std::optional<Seconds> cancelTime;
    QString cancelUser;
    // Not set while blocks are being made. writeGroup() derives it from the box's latest history
    // row, so the two cannot disagree.
    int blocked = 0;
};

// One row of BLOQUEIO_LOTE_ENTRADA. An open block has no `release`, and its opinion and release
// user are null. Releasing it overwrites `sector` and `reason` with those of the release; the ones
// it was made with then survive only in the history rows.
struct Block {
    qint64 id = 0;
    int company = 0;
    int sector = 0, reason = 0;
    std::optional<qint64> bo;
    QString document, observation, user;
    Seconds time = 0;
    QString opinion, releaseUser;
    std::optional<Seconds> release;
};

// One operation on one box: `blocked` is 1 when it is held and 0 when it is let go. `opinion`
// carries the observation in the first case and the release's opinion in the second. `block` is
// empty when a box was released by itself and not through its block.
struct History {
    qint64 label = 0;
    int sector = 0, reason = 0;
    int blocked = 0;
    Seconds time = 0;
    QString user;
    std::optional<qint64> block;
    QString document, opinion;
};

// Builds the plant in two phases. Orders, receipts and sales orders are first planned in memory
// and written, together with the label count of each group; then the groups are worked through in
// time order, each making its labels, their moves and their blocks before writeGroup() writes
// them. The counters only go up and the plans are kept as members, so an object is good for one
// run().
class Seeder {
public:
    // The period has one day per 2500 labels, held between 20 and 365: 10,000 labels give 20 days,
    // 100,000 give 40 and a million gives 365. Its last day has the index m_days - 1, hence the
    // minus one in m_first. Members are initialised in the order of their declaration, so m_days
    // has to stay declared ahead of m_first.
    Seeder(db::Database &db, const SeedOptions &options)
        : m_db(db), m_options(options), m_random(0x0DB5EED0ull ^ options.seed),
          m_days(int(std::clamp<qint64>(options.labels / 2500, 20, 365))),
          m_first(lastDayOf(options) - Seconds(m_days - 1) * kDay),
          m_periodEnd(lastDayOf(options) + kDay - 1), m_documents(0x0D0C0B10Cull ^ options.seed), m_writer(db)
    {
    }

    void run();

private:
    // --- the timeline's frame
    Seconds dayStart(int day) const { return m_first + Seconds(day) * kDay; }
    // 1970-01-01 was a Thursday, number 4 in a week that starts with Sunday as 0. Day number 3,
    // 1970-01-04, gives (3 + 7 + 4) % 7 = 0. The added 7 keeps the result from going negative for
    // dates before 1970.
    bool sunday(int day) const { return ((dayStart(day) / kDay) % 7 + 7 + 4) % 7 == 0; }
    // Takes a draw from the main generator on every call. Adding, dropping or moving a call shifts
    // all later draws and so changes the rows that a given seed writes.
    QString user() { return u(m_random.pick(catalog::users())); }
    void progress(const char *stage, qint64 done, qint64 total)
    {
        if (m_options.progress)
            m_options.progress(stage, done, total);
    }

    // --- phase 1: what the labels refer to
    void planSalesOrders();
    void planOrders();
    void planReceipts();
    void writeOrders();
    void writeReceipts();
    void writeSalesOrders();
    void writePedidos();
    void writeSlaughterLots();
    std::vector<qint64> allocateLabels();

    // --- phase 2: the labels, group by group
    void runOrder(const Order &order, qint64 count);
    void runReceipt(const Receipt &receipt, qint64 count);
    void shipRun(std::vector<Label *> &run, int company, int day);
    void returnRun(std::vector<Label *> &shipped, int company);
    void qualityBlock(std::vector<Label> &labels, int company);
    void writeGroup(std::vector<Label> &labels);
    Label newLabel(int company, int product, Seconds printed);
    void place(Label &label, const Warehouse &warehouse, bool withAddress = true);
    void palletize(std::vector<Label *> &run, int company, const Warehouse &warehouse);
    const Order *consumingOrder(int company, int day);
    qint64 itemPedido(qint64 pedido, int product, qint64 quantity, double weight);
    qint64 newBlock(Block block);
    void earlierBlocks();
    void writeSequences();

    // --- the blocks the blocked-documents tab lists (their own generator, so
    // that the rest of the plant does not move)
    void documentBlocks(std::vector<Label> &labels, int company);
    void inspectionHold(std::vector<Label> &labels, int company, int day);
    std::vector<Label *> freeStock(std::vector<Label> &labels) const;
    qint64 openBlock(const Block &block, const std::vector<Label *> &held);

    db::Database &m_db;
    SeedOptions m_options;
    Random m_random;
    int m_days;
    Seconds m_first;
    Seconds m_periodEnd;
    Plant m_plant;

    std::vector<Order> m_orders;
    std::vector<Receipt> m_receipts;
    std::vector<SalesOrder> m_salesOrders;
    // Holds positions in m_orders rather than pointers, because that vector still grows while the
    // map is filled.
    std::map<std::pair<int, int>, std::vector<size_t>> m_ordersByDay;    // (company, day) -> orders
    // writePedidos() gives each company one unbroken range of keys, three a day. Together with
    // this first key that lets shipRun() compute an order's key from the day without a search.
    std::map<int, qint64> m_pedidoBase;                                  // company -> first id
    std::map<qint64, int> m_pedidoClient;
    // (customer order, product) -> key of its ITEM_PEDIDO row, so that two runs of one product on
    // the same order share a row.
    std::map<std::pair<qint64, int>, qint64> m_itemPedido;
    std::map<int, qint64> m_labelNumber;                                 // per company
    // Counted by newBlock() and returnRun(). While a count is low, qualityBlock() and runOrder()
    // make a block or a return without leaving it to chance, so that small plants show them too.
    std::map<int, int> m_blocksOf, m_returnsOf;                          // per company, to make sure of each
    Random m_documents;                                                  // the document blocks' own generator
    std::map<int, int> m_documentBlocksOf;                               // per company
    // The inspection's hold: one open block of company 1 that gathers the
    // free stock of the days before it (10,000 boxes on a plant of a million).
    struct Hold { qint64 block = 0; Seconds time = 0; QString document, observation, user; qint64 held = 0, target = 0; } m_hold;
    bool m_sharedNumberMade = false;

    // Pending rows of the current group.
    std::vector<Block> m_blocks;
    // Blocks and history rows gather here while a group is worked on. freeStock() reads the
    // history to see which boxes are taken, and writeGroup() writes both lists and empties them.
    std::vector<History> m_history;

    // The last key given in each table. Keys are taken by incrementing first, so they start at 1
    // and 0 can stand for none, as it does in m_hold.
    struct Counters {
        qint64 orderItem = 0, receiptItem = 0, traced = 0, pallet = 0, label = 0, itemPedido = 0, shipment = 0,
               weighing = 0, block = 0, history = 0, bo = 0, boItem = 0, returnLot = 0, returnItem = 0, invoice = 0,
               slaughterLot = 0;
    } m_ids;

    // Every table's rows, written in batches; a table is added after those
    // its rows refer to.
    RowWriter m_writer;
    // Owned by m_writer, and null until run() adds the tables. The methods of the second phase
    // write through them and cannot be called earlier.
    RowInserter *m_pallet = nullptr, *m_label = nullptr, *m_itemPedidoRow = nullptr, *m_shipment = nullptr,
                *m_weighing = nullptr, *m_block = nullptr, *m_historyRow = nullptr, *m_invoice = nullptr,
                *m_bo = nullptr, *m_boItem = nullptr, *m_returnLot = nullptr, *m_returnItem = nullptr;
};

// The order of the steps matters. Orders pick from the sales orders, receipts take their weight
// from the orders, and the label counts need both. The tables the labels refer to are written
// before the first group, and the sequences are set when everything else is in the database.
void Seeder::run()
{
    progress("plant", 0, 1);
    m_plant = writePlant(m_db, m_random.fork(1));
    writeTerminals(m_db);
    progress("plant", 1, 1);

    planSalesOrders();
    planOrders();
    planReceipts();
    const std::vector<qint64> counts = allocateLabels();
    writeSalesOrders();
    writeOrders();
    writeReceipts();
    writePedidos();
    writeSlaughterLots();

    // The order of these table() calls is the order of every flush. PALLET, ITEM_PEDIDO and the
    // return tables come before LOTE_ENTRADA, whose rows name them; shipments, weighings and
    // history name a label and come after it, and history also comes after the blocks.
    m_pallet = &m_writer.table(
        QStringLiteral("PALLET"),
        QStringList{"ID_PALLET", "CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO", "ID_CAMARA", "SEQUENCIAL_PRODUTO",
                    "DATA_ABERTURA", "DATA_FECHAMENTO", "SITUACAO"});
    m_itemPedidoRow = &m_writer.table(
        QStringLiteral("ITEM_PEDIDO"),
        QStringList{"ID_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"});
    m_invoice = &m_writer.table(
        QStringLiteral("NOTA_ENTRADA"),
        QStringList{"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "ESPECIE", "DATA_EMISSAO",
                    "DATA_ENTRADA", "CODIGO_CLIENTE", "CODIGO_FORNECEDOR"});
    m_bo = &m_writer.table(
        QStringLiteral("BOLETIM_OCORRENCIA_DEV"),
        QStringList{"ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_EMPRESA", "DATA", "CODIGO_CLIENTE", "SEQUENCIAL_PEDIDO",
                    "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_SAIDA", "ID_ARMAZEM_EXPORTACAO",
                    "ID_REMESSA_ARMAZENAGEM", "OPERACAO", "GERA_RECEPCAO_FISICA", "OBSERVACAO"});
    m_boItem = &m_writer.table(
        QStringLiteral("BOLETIM_OCORRENCIA_DEV_ITEM"),
        QStringList{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PRODUTO", "QUANTIDADE",
                    "PESO"});
    m_returnLot = &m_writer.table(
        QStringLiteral("LOTE_DEVOLUCAO"),
        QStringList{"ID_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_ALMOXARIFADO", "DATA"});
    m_returnItem = &m_writer.table(
        QStringLiteral("ITEM_LOTE_DEVOLUCAO"),
        QStringList{"ID_ITEM_LOTE_DEVOLUCAO", "ID_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM",
                    "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"});

    // writeGroup() gives the values in exactly this column order. insert() checks how many there
    // are but not which is which, so a column moved here has to move there as well.
    m_label = &m_writer.table(
        QStringLiteral("LOTE_ENTRADA"),
        QStringList{"ID_LOTE_ENTRADA", "NUMERO_CAIXA", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "ID_CAMARA",
                    "ID_ENDERECO_ALMOXARIFADO", "ID_PALLET", "ID_TABELA_PCP", "ID_LINHA_PRODUCAO", "ID_ORDEM_VENDA",
                    "DATA_PRODUCAO", "DATA_ABATE", "DATA_ETIQUETA", "DATA_IMPRESSA", "DATA_VALIDADE", "PESO",
                    "TARA_TOTAL", "QUANTIDADE", "CODIGO_SIF", "BLOQUEADO", "EXPEDIDO", "CANCELADO", "LIBERADO_SAIDA",
                    "SEGUNDA_VIA", "ID_ITEM_PEDIDO_LOTE", "ID_ITEM_RECEPCAO_PRODUTO", "ID_ITEM_LOTE_DEVOLUCAO",
                    "ID_RECEPCAO_ORIGEM", "ID_RASTREIO_ORIGEM", "PROCEDENCIA", "DATA_SAIDA", "USUARIO_CANCELAMENTO",
                    "DATA_CANCELAMENTO"});
    m_shipment = &m_writer.table(
        QStringLiteral("ITEM_PEDIDO_LOTE"),
        QStringList{"ID_ITEM_PEDIDO_LOTE", "ID_ITEM_PEDIDO", "ID_LOTE_ENTRADA", "DATA_MOVIMENTACAO", "USUARIO_CRIACAO"});
    m_weighing = &m_writer.table(
        QStringLiteral("PESAGEM_DESOSSA"),
        QStringList{"ID_PESAGEM_DESOSSA", "ID_LOTE_ENTRADA", "ID_ORDEM_PRODUCAO", "PESO", "DATA_MOVIMENTO", "USUARIO"});
    m_block = &m_writer.table(
        QStringLiteral("BLOQUEIO_LOTE_ENTRADA"),
        QStringList{"ID_BLOQUEIO_LOTE_ENTRADA", "CODIGO_EMPRESA", "ID_SETOR_INDUSTRIA", "ID_MOTIVO_BLOQUEIO",
                    "ID_BOLETIM_OCORRENCIA_DEV", "NUMERO_DOCUMENTO", "OBSERVACAO", "USUARIO_BLOQUEIO", "DATA_BLOQUEIO",
                    "PARECER_DESBLOQUEIO", "USUARIO_DESBLOQUEIO", "DATA_DESBLOQUEIO"});
    m_historyRow = &m_writer.table(
        QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA"),
        QStringList{"ID_HIST_BLOQUEIO_LOTE_ENTRADA", "ID_LOTE_ENTRADA", "ID_SETOR_INDUSTRIA", "ID_MOTIVO_BLOQUEIO",
                    "BLOQUEADO", "DATA_OPERACAO", "USUARIO", "ID_BLOQUEIO_LOTE_ENTRADA", "NUMERO_DOCUMENTO",
                    "OBSERVACAO_PARECER"});
    // Groups in time order: a day's receipts arrive before its production.
    struct Group { int day; int kind; size_t index; };
    std::vector<Group> groups;
    for (size_t i = 0; i < m_receipts.size(); ++i)
        groups.push_back({m_receipts[i].day, 0, i});
    for (size_t i = 0; i < m_orders.size(); ++i)
        groups.push_back({m_orders[i].day, 1, i});
    // The sort is stable, so groups of the same day and kind stay in the order they were planned.
    // Label keys and random draws follow this order, and it must be the same on each run.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return std::tie(a.day, a.kind) < std::tie(b.day, b.kind); });
    qint64 done = 0;
    qint64 reported = 0;
    for (const Group &g : groups) {
        // allocateLabels() lists the receipts first and the orders after them. With 30 receipts,
        // order 4 therefore finds its count at position 34.
        const qint64 count = counts[g.kind == 0 ? g.index : m_receipts.size() + g.index];
        if (g.kind == 0)
            runReceipt(m_receipts[g.index], count);
        else
            runOrder(m_orders[g.index], count);
        done += count;
        // Reports at most once per 10,000 labels, and whenever the full number is reached, so a
        // plant smaller than that still reports its end.
        if (done - reported >= 10000 || done == m_options.labels) {
            progress("labels", done, m_options.labels);
            reported = done;
        }
    }
    // The script and the MAX queries in writeSequences() work on the database itself and cannot
    // see rows still held in memory. This flush also empties the writer, whose destructor aborts
    // on rows left over.
    m_writer.flush();
    progress("inquiry", 0, 1);
    runSqlScript(m_db, QStringLiteral("seed_inquiry.sql"));
    progress("inquiry", 1, 1);
    writeSequences();
}

// --------------------------------------------------------------- phase 1

void Seeder::planSalesOrders()
{
    Random random = m_random.fork(2);
    qint64 id = 0;
    for (const auto &c : catalog::companies()) {
        const int count = std::max(4, m_days / 6);
        for (int i = 0; i < count; ++i) {
            SalesOrder so;
            so.id = ++id;
            so.company = c.code;
            // Spreads the creation days evenly from 20 days before the period up to its end. With
            // 40 days there are 6 orders, created on days -20, -10, 0, 10, 20 and 30. The negative
            // ones give the first production days sales orders to belong to.
            so.day = -20 + int(qint64(i) * (m_days + 20) / count);
            so.market = random.between(2, 10);   // the export markets
            m_salesOrders.push_back(so);
        }
    }
}

// Plans one order for each active line on each day that is not a Sunday. The sales orders must be
// planned already, as about one order in four tries to join one.
void Seeder::planOrders()
{
    Random random = m_random.fork(3);
    qint64 id = 0, item = 0;
    for (int day = 0; day < m_days; ++day) {
        if (sunday(day))
            continue;
        for (const Line &line : m_plant.lines) {
            if (!line.active)
                continue;
            Order o;
            o.id = ++id;
            o.company = line.company;
            o.line = line.id;
            o.day = day;
            o.weight = line.weight * random.uniform(0.7, 1.3);
            std::vector<int> pool = line.products;
            const size_t k = std::min(pool.size(), size_t(random.between(3, 7)));
            // A partial shuffle: step i swaps a random product from the rest of the pool into
            // place i and takes it. No entry of the pool is taken twice, and a line with fewer
            // products than the number drawn simply gives all of them.
            for (size_t i = 0; i < k; ++i) {
                std::swap(pool[i], pool[i + size_t(random.below(qint64(pool.size() - i)))]);
                o.products.push_back(pool[i]);
                o.items.push_back(++item);
            }
            if (random.chance(0.25)) {
                // Only sales orders of the same company count, made on that day or up to 60 days
                // before. If there are none, the order stays without a sales order and a market.
                std::vector<const SalesOrder *> open;
                for (const SalesOrder &so : m_salesOrders)
                    if (so.company == o.company && so.day <= day && so.day >= day - 60)
                        open.push_back(&so);
                if (!open.empty()) {
                    const SalesOrder *so = random.pick(open);
                    o.salesOrder = so->id;
                    o.market = so->market;
                }
            }
            // The size before the push is the position the order is about to get, so this line has
            // to come before the push.
            m_ordersByDay[{o.company, day}].push_back(m_orders.size());
            m_orders.push_back(o);
        }
    }
    m_ids.orderItem = item;
}

void Seeder::planReceipts()
{
    Random random = m_random.fork(4);
    // The orders' total is the measure for the receipts, which together get 0.075 of it in equal
    // parts. Of all labels that makes 0.075 / 1.075, just under 7%. The orders must have been
    // planned by now.
    double orderWeight = 0;
    for (const Order &o : m_orders)
        orderWeight += o.weight;
    std::vector<Receipt> receipts;
    qint64 id = 0, item = m_ids.receiptItem, traced = 0;
    for (int day = 0; day < m_days; ++day) {
        if (sunday(day))
            continue;
        for (const auto &c : catalog::companies()) {
            // The companies take turns by day: on day 4, 4 % 3 = 1, so the company with code 2
            // receives. When its day falls on a Sunday the turn is lost, not moved.
            if (day % 3 != c.code - 1)
                continue;
            Receipt r;
            r.id = ++id;
            r.company = c.code;
            r.day = day;
            r.entity = random.pick(m_plant.entities);
            r.time = dayStart(day) + 5 * kHour + random.between(0, 3 * kHour);
            // A receipt brings products of one conservation, of the company's
            // own kinds of meat.
            std::vector<int> pool;
            const char conservation = random.chance(0.7) ? 'R' : 'C';
            // A product made on several lines enters the pool several times and is picked more
            // often. Variants are left out. The pool must not end up empty, so a company needs an
            // active line with a plain product of each of the two conservations.
            for (const Line &line : m_plant.lines)
                if (line.company == c.code && line.active)
                    for (int p : line.products)
                        if (m_plant.product(p).conservation == conservation && !m_plant.product(p).variant)
                            pool.push_back(p);
            const int items = int(random.between(1, 3));
            const int origins = int(random.between(1, 3));
            for (int t = 0; t < origins; ++t) {
                r.traced.push_back(++traced);
                r.tracedSlaughter.push_back(dayStart(day) - random.between(2, 6) * kDay);
            }
            for (int i = 0; i < items; ++i) {
                r.products.push_back(random.pick(pool));
                r.items.push_back(++item);
                // Origins are dealt out in turn: three items over two origins get the first, the
                // second and the first again. With more origins than items, the last origins have
                // no item.
                r.itemTraced.push_back(r.traced[size_t(i) % r.traced.size()]);
            }
            r.warehouse = m_plant.warehouse(c.code, conservation).code;
            receipts.push_back(r);
        }
    }
    // Receipts hold about 7% of the labels.
    for (Receipt &r : receipts)
        r.weight = receipts.empty() ? 0 : orderWeight * 0.075 / double(receipts.size());
    m_receipts = std::move(receipts);
    m_ids.receiptItem = item;
    m_ids.traced = traced;
}

// Labels per group (receipts first, then orders), in proportion to their
// weights and adding up to exactly the number asked for.
std::vector<qint64> Seeder::allocateLabels()
{
    std::vector<double> weights;
    for (const Receipt &r : m_receipts)
        weights.push_back(r.weight);
    for (const Order &o : m_orders)
        weights.push_back(o.weight);
    double total = 0;
    for (double w : weights)
        total += w;
    std::vector<qint64> counts;
    double cumulative = 0;
    qint64 given = 0;
    for (double w : weights) {
        cumulative += w;
        // Rounding the running total, not each share, keeps the sum right. Ten labels over three
        // equal weights reach 3, 7 and 10, which gives 3, 4 and 3. A group with a small weight may
        // get 0, and then its run method returns at once.
        const qint64 upTo = qRound64(double(m_options.labels) * cumulative / total);
        counts.push_back(upTo - given);
        given = upTo;
    }
    // The last group takes up whatever floating-point error in the running total left over.
    if (!counts.empty())
        counts.back() += m_options.labels - given;
    return counts;
}

void Seeder::writeSalesOrders()
{
    RowInserter &ov =
        m_writer.table(QStringLiteral("ORDEM_VENDA"), {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "DESCRICAO", "PAIS_DESTINO",
                                                       "ID_DESTINO_ABATE", "CODIGO_CLIENTE", "DATA_CRIACAO"});
    for (const SalesOrder &so : m_salesOrders) {
        // The market's key is its place in the catalog counted from 1. The country found there
        // must have a client in the plant, as at() throws for a key that is missing.
        const auto &market = catalog::markets()[size_t(so.market - 1)];
        const int country = market.country;
        const int client = m_plant.exportClientOfCountry.at(country);
        ov.integer(so.id).integer(so.company);
        // An order created before the period carries the year of the first production day in its
        // text, while its creation date keeps the true day. The number is padded to four digits,
        // so order 7 reads OV 0007.
        ov.text(QStringLiteral("OV %1/%2 - Exportação %3")
                    .arg(so.id, 4, 10, QLatin1Char('0'))
                    .arg(routines::civilOf(dayStart(std::max(so.day, 0))).year)
                    .arg(u(market.name)));
        ov.integer(country).integer(so.market).integer(client).date(dayStart(so.day) + 10 * kHour).insert();
    }
}

// Each planned order becomes a TABELA_PCP row with its items and one ORDEM_PRODUCAO row, both with
// the same key. That is why a label's single `order` can serve for either table.
void Seeder::writeOrders()
{
    Random random = m_random.fork(5);
    RowInserter &tabela =
        m_writer.table(QStringLiteral("TABELA_PCP"),
                       {"ID_TABELA_PCP", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "DESCRICAO", "DATA_PROGRAMACAO"});
    RowInserter &item =
        m_writer.table(QStringLiteral("ITEM_TABELA_PCP"), {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO",
                                                           "QUANTIDADE_PROGRAMADA", "RASTREABILIDADE"});
    RowInserter &ordem = m_writer.table(QStringLiteral("ORDEM_PRODUCAO"),
                                        {"ID_ORDEM_PRODUCAO", "ID_TABELA_PCP", "DESCRICAO", "DATA_ABERTURA"});
    for (const Order &o : m_orders) {
        const auto &line = catalog::lines()[size_t(o.line - 1)];
        const Seconds day = dayStart(o.day);
        tabela.integer(o.id).integer(o.company).integer(o.line);
        tabela.text(QStringLiteral("Programação %1 - %2").arg(u(line.name), brazilianDate(day))).date(day).insert();
        for (size_t i = 0; i < o.products.size(); ++i) {
            // Most items leave the traceability code to the server; some
            // carry one typed by the planner, in the forms people type.
            QString code;
            const double r = random.unit();
            // A line may have a SIF of its own; if not, its company's is used. Lines and companies
            // are looked up by position, so their keys have to run from 1 in catalog order.
            const QString sif = u(line.sif ? line.sif : catalog::companies()[size_t(o.company - 1)].sif);
            // Removing the dashes from 2024-03-05 00:00:00 leaves 20240305 and the time; six
            // characters from position 2 are 240305.
            const QString yymmdd = QString::fromStdString(routines::formatIso(day)).remove(QLatin1Char('-')).mid(2, 6);
            if (r < 0.10)
                code = QStringLiteral("   ");
            else if (r < 0.30)
                code = sif + QLatin1Char(' ') + yymmdd;
            else if (r < 0.40)
                code = QStringLiteral("lote %1-%2").arg(yymmdd).arg(random.between(1, 9));
            // The code drawn above falls into four cases: three blanks in about 10% of the items,
            // SIF and date in 20%, a free text such as `lote 240305-3` in 10%, and for the rest a
            // null string, which is written as NULL. They cover the different inputs that
            // reformatTraceability() in RoutineLogic.h describes.
            item.integer(o.items[i]).integer(o.id).integer(o.products[i]).number(double(random.between(20, 400)));
            item.text(code).insert();
        }
        ordem.integer(o.id).integer(o.id).text(QStringLiteral("OP %1 - %2").arg(o.id).arg(u(line.name)));
        // Opened at 05:30, half an hour before runOrder() starts printing labels.
        ordem.date(day + 5 * kHour + 30 * 60).insert();
    }
}

void Seeder::writeReceipts()
{
    Random random = m_random.fork(6);
    RowInserter &recepcao =
        m_writer.table(QStringLiteral("RECEPCAO_PRODUTO"),
                       {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO", "DATA_RECEPCAO",
                        "NUMERO_NOTA_ENTRADA", "SERIE", "ID_ENTIDADE", "SEQUENCIAL_NOTA_SAIDA"});
    RowInserter &rastreado = m_writer.table(QStringLiteral("RECEPCAO_ITEM_RASTREADO"),
                                            {"ID_RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_PRODUTO", "DOCUMENTO", "LOTE",
                                             "SIF", "DATA_ABATE", "QUANTIDADE", "PESO"});
    RowInserter &item = m_writer.table(QStringLiteral("ITEM_RECEPCAO_PRODUTO"),
                                       {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO",
                                        "ID_RECEPCAO_ITEM_RASTREADO", "QUANTIDADE", "PESO"});
    for (const Receipt &r : m_receipts) {
        // Receipts are 13 numbers apart and the random part is at most 9, so no two share an
        // invoice. Receipt 1 lies between 10013 and 10022, receipt 2 starts at 10026. The origins
        // below add at most 2 to the number and still stay clear of the next receipt.
        const qint64 invoice = 10000 + r.id * 13 + random.between(0, 9);
        recepcao.integer(r.id).integer(r.company).integer(r.warehouse).date(r.time).integer(invoice);
        recepcao.text(QStringLiteral("1")).integer(r.entity).integer(std::nullopt).insert();
        for (size_t t = 0; t < r.traced.size(); ++t) {
            const QString yymmdd =
                QString::fromStdString(routines::formatIso(r.tracedSlaughter[t])).remove(QLatin1Char('-')).mid(2, 6);
            // The quantities of origins and items are drawn here on their own. They are not the
            // number of labels that runReceipt() later makes for the receipt.
            const qint64 boxes = random.between(10, 120);
            rastreado.integer(r.traced[t]).integer(r.id).text(QStringLiteral("NF %1").arg(invoice + qint64(t)));
            rastreado.text(QStringLiteral("L%1-%2").arg(yymmdd).arg(random.between(1, 20), 2, 10, QLatin1Char('0')));
            rastreado.text(m_plant.entitySif.at(r.entity)).date(r.tracedSlaughter[t]).number(double(boxes));
            rastreado.number(grams(double(boxes) * random.uniform(18.0, 25.0))).insert();
        }
        for (size_t i = 0; i < r.items.size(); ++i) {
            const qint64 boxes = random.between(10, 80);
            item.integer(r.items[i]).integer(r.id).integer(r.products[i]).integer(r.itemTraced[i]);
            item.number(double(boxes)).number(grams(double(boxes) * m_plant.product(r.products[i]).boxWeight)).insert();
        }
    }
}

// Writes exactly three customer orders per company and day, Sundays included. shipRun() relies on
// this to compute keys: with a first key of 1, day 4 has the orders 13, 14 and 15. Skipping a day
// or changing the three here would send boxes to orders of another day or company.
void Seeder::writePedidos()
{
    Random random = m_random.fork(7);
    RowInserter &pedido =
        m_writer.table(QStringLiteral("PEDIDO"), {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE",
                                                  "DATA_EMISSAO", "DATA_FATURAMENTO", "ID_ORDEM_VENDA"});
    std::vector<int> exporters;
    for (const auto &[country, client] : m_plant.exportClientOfCountry)
        exporters.push_back(client);
    qint64 id = 0;
    for (const auto &c : catalog::companies()) {
        m_pedidoBase[c.code] = id + 1;
        for (int day = 0; day < m_days; ++day) {
            for (int k = 0; k < 3; ++k) {
                const int client = random.chance(0.85) ? random.pick(m_plant.domesticClients) : random.pick(exporters);
                const Seconds emitted = dayStart(day) + 7 * kHour + random.between(0, 4 * kHour);
                pedido.integer(++id).integer(c.code).integer(client).date(emitted).date(emitted + kDay);
                pedido.integer(std::nullopt).insert();
                // Remembered because a return has to name the client of the order its boxes were
                // shipped on.
                m_pedidoClient[id] = client;
            }
        }
    }
}

// Two lots per company on each day that is not a Sunday, numbered 1 and 2 within the day. No label
// refers to them, so they depend on the plant data alone.
void Seeder::writeSlaughterLots()
{
    Random random = m_random.fork(8);
    RowInserter &lote = m_writer.table(QStringLiteral("LOTE_ABATE"),
                                       {"ID_LOTE_ABATE", "CODIGO_EMPRESA", "DATA", "SEQUENCIA", "ID_PROPRIEDADE_RURAL",
                                        "ID_DESTINO_ABATE", "QUANTIDADE_ANIMAIS"});
    for (int day = 0; day < m_days; ++day) {
        if (sunday(day))
            continue;
        for (const auto &c : catalog::companies()) {
            for (int sequence = 1; sequence <= 2; ++sequence) {
                lote.integer(++m_ids.slaughterLot).integer(c.code).date(dayStart(day)).integer(sequence);
                lote.integer(random.between(1, m_plant.farms)).integer(random.chance(0.6) ? 1 : random.between(2, 3));
                lote.integer(random.between(40, 180)).insert();
            }
        }
    }
}

// --------------------------------------------------------------- phase 2

Label Seeder::newLabel(int company, int product, Seconds printed)
{
    const Product &p = m_plant.product(product);
    Label label;
    label.id = ++m_ids.label;
    // The company's code followed by its own running number in nine digits: box 42 of company 1 is
    // 1000000042. writeGroup() may later replace it with the previous box's number, so the number
    // is no key; `id` is.
    label.numero = QStringLiteral("%1%2").arg(company).arg(++m_labelNumber[company], 9, 10, QLatin1Char('0'));
    label.product = product;
    label.printed = printed;
    // Midnight of the day of printing, which holds for production orders. runReceipt() replaces
    // it, since received boxes were made earlier somewhere else.
    label.production = routines::truncDay(printed);
    label.weight = grams(p.boxWeight * m_random.uniform(0.9, 1.1));
    label.pieces = int(m_random.between(p.piecesLo, p.piecesHi));
    label.secondCopy = m_random.chance(0.01);
    return label;
}

// Draws a room of the warehouse and, in about 85% of the cases, an address in that room. The old
// address is cleared first, so a returned box that gets none does not keep one from another room.
void Seeder::place(Label &label, const Warehouse &warehouse, bool withAddress)
{
    const Room &room = m_plant.rooms.at(m_random.pick(warehouse.rooms));
    label.warehouse = warehouse.code;
    label.room = room.id;
    label.address.reset();
    if (withAddress && m_random.chance(0.85))
        label.address = m_random.pick(room.addresses);
}

// Boxes of a run go on pallets of 48 that share a room and an address.
void Seeder::palletize(std::vector<Label *> &run, int company, const Warehouse &warehouse)
{
    for (size_t start = 0; start < run.size(); start += 48) {
        const size_t end = std::min(run.size(), start + 48);
        // A throwaway label that only carries the room and address drawn once for the whole
        // pallet. They then replace the places its boxes were given one by one.
        Label probe;
        place(probe, warehouse);
        const qint64 id = ++m_ids.pallet;
        const bool full = end - start == 48;
        const bool recent = run[start]->production >= lastDayOf(m_options) - kDay;
        m_pallet->integer(id).integer(company).integer(warehouse.code).integer(probe.room).integer(run[start]->product);
        m_pallet->date(run[start]->printed).date(full || !recent ? std::optional(run[end - 1]->printed) : std::nullopt);
        m_pallet->text(full ? QStringLiteral("C") : recent ? QStringLiteral("I") : QStringLiteral("E")).insert();
        for (size_t i = start; i < end; ++i) {
            run[i]->warehouse = warehouse.code;
            run[i]->room = probe.room;
            run[i]->address = probe.address;
            run[i]->pallet = id;
        }
    }
}

// Picks an order of the same company from the next three days, within the period. Returns null
// when there is none, as on the last day, and takes no draw then. The pointer stays valid because
// m_orders no longer changes once planning is over.
const Order *Seeder::consumingOrder(int company, int day)
{
    std::vector<const Order *> later;
    for (int d = day + 1; d <= std::min(day + 3, m_days - 1); ++d)
        if (auto it = m_ordersByDay.find({company, d}); it != m_ordersByDay.end())
            for (size_t i : it->second)
                later.push_back(&m_orders[i]);
    return later.empty() ? nullptr : m_random.pick(later);
}

// Finds or makes the item of a customer order for one product. The first call for a pair writes
// the row with its quantity and weight; later calls return the same key and write nothing.
qint64 Seeder::itemPedido(qint64 pedido, int product, qint64 quantity, double weight)
{
    auto [it, fresh] = m_itemPedido.try_emplace({pedido, product}, 0);
    if (fresh) {
        it->second = ++m_ids.itemPedido;
        m_itemPedidoRow->integer(it->second).integer(pedido).integer(product).number(double(quantity));
        m_itemPedidoRow->number(grams(weight)).insert();
    }
    return it->second;
}

// A run of boxes of one product ships together on one customer order.
void Seeder::shipRun(std::vector<Label *> &run, int company, int day)
{
    // The number of days left after this one. Without at least one the run stays in stock, since
    // shipping takes place 1 to 8 days later and must not pass the end of the period.
    const int age = m_days - 1 - day;
    if (run.empty() || age < 1)
        return;
    const int shipDay = day + int(m_random.between(1, std::min(age, 8)));
    const Seconds when = dayStart(shipDay) + 8 * kHour + m_random.between(0, 10 * kHour);
    // One of the three orders that writePedidos() made for this company and day, found by
    // arithmetic alone.
    const qint64 pedido = m_pedidoBase.at(company) + qint64(shipDay) * 3 + m_random.below(3);
    // Shipments up to the third last day are released with a chance of 0.8, the latest ones with
    // 0.3, so those not yet released gather at the end of the period. One draw holds for the whole
    // run.
    const bool released = m_random.chance(shipDay <= m_days - 3 ? 0.8 : 0.3);
    double weight = 0;
    for (Label *l : run)
        weight += l->weight;
    const qint64 item = itemPedido(pedido, run.front()->product, qint64(run.size()), weight);
    for (Label *l : run) {
        l->fate = Fate::Shipped;
        l->shipment = ++m_ids.shipment;
        l->shipmentItem = item;
        l->pedido = pedido;
        l->shipTime = when;
        l->released = released ? 1 : 0;
        l->exit = when;
        // A shipped box gives up its address but keeps its room and pallet.
        l->address.reset();
    }
}

// Some boxes of a shipped run come back: a return occurrence report with its
// invoice, lot and items; the boxes return to the warehouse, and the company
// usually holds them under a return block until quality analyses them.
void Seeder::returnRun(std::vector<Label *> &shipped, int company)
{
    const Seconds shipTime = shipped.front()->shipTime;
    const int shipDay = int((routines::truncDay(shipTime) - m_first) / kDay);
    // The days left for a return, which comes two days after shipping at the earliest. With 20
    // days and shipping on day 15 it is 19 - 15 - 2 = 2, so the boxes come back on day 17, 18 or
    // 19. Below zero there is no time, and nothing is written or counted.
    const int room = m_days - 1 - shipDay - 2;
    if (room < 0)
        return;
    const bool whole = m_random.chance(0.4);
    std::vector<Label *> back = shipped;
    // A partial return takes at least one box and leaves at least one with the client. The boxes
    // are taken from the front of the run.
    if (!whole && back.size() > 1)
        back.resize(size_t(m_random.between(1, qint64(back.size()) - 1)));
    const int returnDay = shipDay + 2 + int(m_random.between(0, std::min(room, 6)));
    const Seconds when = dayStart(returnDay) + 9 * kHour + m_random.between(0, 8 * kHour);
    const qint64 shippedPedido = shipped.front()->pedido;
    const int client = m_pedidoClient.at(shippedPedido);
    const Label &first = *back.front();

    const qint64 invoice = ++m_ids.invoice;
    m_invoice->integer(invoice).integer(company).integer(60000 + invoice * 7).text(QStringLiteral("1"));
    m_invoice->text(QStringLiteral("NF-e")).date(when - 2 * kHour).date(when).integer(client).integer(std::nullopt);
    m_invoice->insert();

    const qint64 bo = ++m_ids.bo;
    m_bo->integer(bo).integer(company).date(when).integer(client).integer(shippedPedido).integer(invoice);
    m_bo->integer(std::nullopt).integer(std::nullopt).integer(std::nullopt);
    m_bo->text(whole ? QStringLiteral("I") : QStringLiteral("P")).integer(1);
    m_bo->text(u(m_random.pick(catalog::returnObservations()))).insert();
    if (m_random.chance(0.25)) {
        // A second report on the same order that brought nothing back.
        const qint64 other = ++m_ids.bo;
        m_bo->integer(other).integer(company).date(when + kHour).integer(client).integer(shippedPedido);
        m_bo->integer(std::nullopt).integer(std::nullopt).integer(std::nullopt).integer(std::nullopt);
        m_bo->text(QStringLiteral("P")).integer(0).text(QStringLiteral("Desconto comercial sem retorno físico.")).insert();
    }

    double weight = 0;
    for (Label *l : back)
        weight += l->weight;
    const qint64 boItem = ++m_ids.boItem;
    m_boItem->integer(boItem).integer(bo).integer(first.product).number(double(back.size())).number(grams(weight));
    m_boItem->insert();
    const qint64 lot = ++m_ids.returnLot;
    m_returnLot->integer(lot).integer(bo).integer(first.warehouse).date(when).insert();
    const Warehouse &warehouse = m_plant.warehouses.at(first.warehouse);
    for (Label *l : back) {
        // Every returned box gets its own row. Exit, release and pallet are cleared and a new
        // place is drawn, as the box is in the warehouse again. Its shipment fields stay, so
        // writeGroup() still writes the shipment that the return undoes.
        l->returnItem = ++m_ids.returnItem;
        m_returnItem->integer(*l->returnItem).integer(lot).integer(boItem).integer(l->product).number(1.0);
        m_returnItem->number(l->weight).insert();
        l->fate = Fate::Returned;
        l->released.reset();
        l->exit.reset();
        l->pallet.reset();
        place(*l, warehouse);
    }
    ++m_returnsOf[company];

    const bool blocking = catalog::companies()[size_t(company - 1)].returnBlocking;
    if (!m_random.chance(blocking ? 0.85 : 0.3))
        return;
    Block block;
    block.company = company;
    block.sector = 1;    // Garantia da Qualidade
    block.reason = 7;    // Devolução de cliente
    block.bo = bo;
    block.document = QStringLiteral("BO %1").arg(bo, 6, 10, QLatin1Char('0'));
    block.observation = u(m_random.pick(catalog::returnObservations()));
    block.user = user();
    // The return arrives by 17:00 and the block follows within six hours, so it always falls on
    // the same day and inside the period.
    block.time = when + m_random.between(1, 6) * kHour;
    const qint64 blockId = newBlock(block);
    for (Label *l : back)
        m_history.push_back({l->id, block.sector, block.reason, 1, block.time, block.user, blockId, block.document,
                             block.observation});
    const Seconds analysed = block.time + m_random.between(1, 5) * kDay + m_random.between(0, 8) * kHour;
    const double outcome = m_random.unit();
    // About a third of the blocks stay pending, as do those whose analysis would come after the
    // period. They end here with their boxes held.
    if (analysed > m_periodEnd || outcome < 0.35)
        return;   // pending analysis
    size_t freed = back.size();
    // Of the analysed returns, a part frees only some of the boxes. The others get no release row,
    // so their latest row still holds them.
    if (outcome < 0.75 && back.size() > 1)
        freed = size_t(m_random.between(1, qint64(back.size()) - 1));
    // The block pushed by newBlock() above; nothing may be added to m_blocks between the two. The
    // local `block` is a copy and would not change the row that gets written.
    Block &kept = m_blocks.back();
    kept.sector = 2;     // Inspeção Federal (SIF)
    kept.reason = 13;    // Devolução analisada - produto apto
    kept.opinion = u(m_random.pick(catalog::returnOpinions()));
    kept.releaseUser = user();
    kept.release = analysed;
    for (size_t i = 0; i < freed; ++i)
        m_history.push_back({back[i]->id, kept.sector, kept.reason, 0, analysed, kept.releaseUser, blockId,
                             block.document, kept.opinion});
}

// A quality block of the company's boxes `held`: one of the sectors 1 to 5
// and of the reasons 1 to 6 (in this order from `random`), made between
// `minHours` and `maxHours` after the last of them was printed.
Block heldBlock(int company, const std::vector<Label *> &held, Random &random, qint64 minHours, qint64 maxHours)
{
    Seconds last = 0;
    for (const Label *l : held)
        last = std::max(last, l->printed);
    Block block;
    block.company = company;
    block.sector = int(random.between(1, 5));
    block.reason = int(random.between(1, 6));
    // Dated from the latest printing, so no box is held before it exists. The time may lie beyond
    // the period; both callers check it and drop the block then. Key, document and user are left
    // to them.
    block.time = last + random.between(minHours, maxHours) * kHour;
    return block;
}

// Numbers a block, queues it for writing and counts it for its company. Blocks made by openBlock()
// are not counted, so the document blocks cannot change what qualityBlock() decides from that
// count.
qint64 Seeder::newBlock(Block block)
{
    block.id = ++m_ids.block;
    m_blocks.push_back(block);
    ++m_blocksOf[block.company];
    return block.id;
}

// A longer block history (SeedOptions::blockHistory): before each block of
// the group, that many less one earlier blocks of the same boxes, each
// released before the next, all within the hour before the block (its boxes
// were printed, or came back, at least an hour before it). No random draw is
// taken, so the rest of the plant and every box's latest operation stay as
// they are.
void Seeder::earlierBlocks()
{
    const int cycles = m_options.blockHistory - 1;
    if (cycles <= 0)
        return;
    // Splits the hour into equal steps that blocks and releases take in turn. With a history of 3
    // there are 2 cycles and a step of 600 seconds: the earlier blocks start 3000 and 1800 seconds
    // before the real one and are released 2400 and 1200 seconds before it.
    const Seconds step = kHour / (2 * Seconds(cycles + 1));
    const auto &opinions = catalog::releaseOpinions();
    // Both sizes are taken before the loop, which appends to the two lists; otherwise it would
    // make earlier blocks for the earlier blocks too.
    const size_t blocks = m_blocks.size(), rows = m_history.size();
    for (size_t b = 0; b < blocks; ++b) {
        // A copy, because the push at the end of the inner loop may move the vector's elements.
        const Block later = m_blocks[b];
        std::vector<qint64> held;
        for (size_t i = 0; i < rows; ++i)
            if (m_history[i].block == later.id && m_history[i].blocked == 1)
                held.push_back(m_history[i].label);
        for (int c = 0; c < cycles; ++c) {
            Block earlier = later;
            earlier.id = ++m_ids.block;
            earlier.bo.reset();
            // The new rows stand after the real block's rows in m_history although they are older.
            // writeGroup() compares times, not positions, so each box's latest operation is still
            // the right one.
            earlier.time = later.time - kHour + Seconds(2 * c + 1) * step;
            earlier.release = earlier.time + step;
            earlier.sector = 1 + c % 2;
            earlier.reason = 9 + c % 4;   // the release reasons
            earlier.releaseUser = later.user;
            earlier.opinion = u(opinions[size_t(c) % opinions.size()]);
            for (qint64 label : held) {
                m_history.push_back({label, later.sector, later.reason, 1, earlier.time, later.user, earlier.id,
                                     later.document, later.observation});
                m_history.push_back({label, earlier.sector, earlier.reason, 0, *earlier.release, earlier.releaseUser,
                                     earlier.id, later.document, earlier.opinion});
            }
            m_blocks.push_back(earlier);
        }
    }
}

// A quality problem holds the boxes of one product still in stock: some
// blocks are open, most were released (the whole block, or first a box or two
// by themselves), and a released box is sometimes held again.
void Seeder::qualityBlock(std::vector<Label> &labels, int company)
{
    // A sorted map, so the pass over the products has a fixed order. When several have equally
    // many boxes, max_element takes the one with the lowest number.
    std::map<int, std::vector<Label *>> stock;
    for (Label &l : labels)
        if (l.fate == Fate::Stock)
            stock[l.product].push_back(&l);
    if (stock.empty())
        return;
    auto largest = std::max_element(stock.begin(), stock.end(),
                                     [](const auto &a, const auto &b) { return a.second.size() < b.second.size(); });
    // Until a company has three blocks, returns included, each group with two boxes of one product
    // in stock makes one without a draw. After that about one group in six does.
    const bool mustShow = m_blocksOf[company] < 3 && largest->second.size() >= 2;
    if (!mustShow && !m_random.chance(0.18))
        return;
    std::vector<Label *> held = largest->second;
    if (held.size() > 60)
        held.resize(60);

    Block block = heldBlock(company, held, m_random, 1, 20);
    if (block.time > m_periodEnd)
        return;
    const double doc = m_random.unit();
    const int year = routines::civilOf(block.time).year;
    if (doc < 0.25)
        block.document = QStringLiteral("RNC %1/%2").arg(m_random.between(1, 999), 4, 10, QLatin1Char('0')).arg(year);
    else if (doc < 0.50)
        block.document = QStringLiteral("LAUDO %1").arg(m_random.between(1000, 99999));
    else if (doc < 0.75)
        block.document = QStringLiteral("NC-SIF %1").arg(m_random.between(1, 9999), 4, 10, QLatin1Char('0'));
    // else: an automatic block of the printing station, without a document
    block.observation = u(m_random.pick(catalog::blockObservations()));
    block.user = user();
    const Seconds releaseAt = block.time + m_random.between(1, 6) * kDay + m_random.between(0, 8) * kHour;
    // The block is released only if that moment still lies in the period, and then in about 60% of
    // the cases. The rest remain open.
    const bool released = releaseAt <= m_periodEnd && m_random.chance(0.6);
    const qint64 blockId = newBlock(block);
    for (Label *l : held)
        m_history.push_back(
            {l->id, block.sector, block.reason, 1, block.time, block.user, blockId, block.document, block.observation});

    auto releaseReason = [this] { return int(m_random.between(9, 12)); };
    // How many boxes, from the front of `held`, were let go by themselves. This happens only to a
    // block without a document that holds at least three. Their history rows name no block,
    // because the block goes on holding the others.
    size_t alone = 0;
    if (block.document.isNull() && held.size() >= 3 && m_random.chance(0.5)) {
        Seconds at = block.time + m_random.between(2, 20) * kHour;
        if (released && at >= releaseAt)
            at = block.time + (releaseAt - block.time) / 2;
        if (at <= m_periodEnd) {
            alone = size_t(m_random.between(1, 2));
            const QString who = user();
            const int reason = releaseReason();
            const QString opinion = u(m_random.pick(catalog::releaseOpinions()));
            for (size_t i = 0; i < alone; ++i)
                m_history.push_back({held[i]->id, block.sector, reason, 0, at, who, std::nullopt, QString(), opinion});
        }
    }
    if (!released)
        return;
    // Still the block made above, as none was added since. Its own row now takes the sector and
    // reason of the release, while the history written earlier keeps the original ones.
    Block &kept = m_blocks.back();
    kept.sector = int(m_random.between(1, 2));
    kept.reason = releaseReason();
    kept.opinion = u(m_random.pick(catalog::releaseOpinions()));
    kept.releaseUser = user();
    kept.release = releaseAt;
    const Block freed = kept;
    // Starts behind the boxes that were freed alone, so no box is released twice.
    for (size_t i = alone; i < held.size(); ++i)
        m_history.push_back({held[i]->id, freed.sector, freed.reason, 0, releaseAt, freed.releaseUser, blockId,
                             freed.document, freed.opinion});
    // A day or more after the release, one or two of the freed boxes may be held again under a new
    // block. As this is their latest operation they end up blocked, although their first block is
    // closed.
    const Seconds again = releaseAt + kDay + m_random.between(0, 8) * kHour;
    if (alone < held.size() && again <= m_periodEnd && m_random.chance(0.25)) {
        Block second;
        second.company = company;
        second.sector = 2;
        second.reason = 3;   // Análise laboratorial pendente
        second.time = again;
        second.document = QStringLiteral("NC-SIF %1").arg(m_random.between(1, 9999), 4, 10, QLatin1Char('0'));
        second.observation = u(m_random.pick(catalog::blockObservations()));
        second.user = user();
        const qint64 secondId = newBlock(second);
        const size_t count = std::min(held.size() - alone, size_t(m_random.between(1, 2)));
        for (size_t i = 0; i < count; ++i)
            m_history.push_back({held[alone + i]->id, second.sector, second.reason, 1, second.time, second.user,
                                 secondId, second.document, second.observation});
    }
}

// Makes the labels of one production order and decides what becomes of each. All labels are
// created first and pointers to them taken afterwards, so the vector no longer moves while runs
// are palletized, shipped or returned. Blocks come next, when the fates are settled, and writing
// is last.
void Seeder::runOrder(const Order &order, qint64 count)
{
    if (count <= 0)
        return;
    const int company = order.company;
    const Seconds start = dayStart(order.day) + 6 * kHour;
    const Seconds span = 14 * kHour;
    // The labels of the order, product by product.
    std::vector<double> shares;
    double total = 0;
    for (size_t i = 0; i < order.products.size(); ++i) {
        shares.push_back(m_random.uniform(0.5, 1.5));
        total += shares.back();
    }
    std::vector<Label> labels;
    labels.reserve(size_t(count));
    std::vector<std::pair<size_t, size_t>> runs;   // [begin, end) per product
    double cumulative = 0;
    qint64 given = 0;
    std::optional<qint64> originReceipt;
    std::vector<qint64> originTraced;
    if (m_random.chance(0.12)) {
        // There is no early exit, so the last match wins: the company's most recent receipt of the
        // ten days up to the order. Each label then draws one of its origins.
        for (const Receipt &r : m_receipts)
            if (r.company == company && r.day <= order.day && r.day >= order.day - 10) {
                originReceipt = r.id;
                originTraced = r.traced;
            }
    }
    for (size_t i = 0; i < order.products.size(); ++i) {
        cumulative += shares[i];
        // The products share the labels by running total, as in allocateLabels(). The last one
        // takes the exact count, so rounding cannot lose or add a label.
        const qint64 upTo = i + 1 == order.products.size() ? count : qRound64(double(count) * cumulative / total);
        const size_t begin = labels.size();
        const Product &p = m_plant.product(order.products[i]);
        const Warehouse &warehouse =
            m_plant.warehouse(company, order.salesOrder || m_random.chance(0.08) ? 'X' : p.conservation);
        for (qint64 j = given; j < upTo; ++j) {
            // The labels divide the 14 hours from 06:00 evenly, each moved by up to half a slot so
            // that their order holds. With 100 labels a slot is 504 seconds, and label 10 is
            // printed between 07:24:00 and 07:28:12.
            Label l = newLabel(company, p.seq, start + span * j / count + m_random.between(0, std::max<Seconds>(0, span / count / 2)));
            l.order = order.id;
            l.line = order.line;
            l.salesOrder = order.salesOrder;
            l.market = order.market;
            // Labels of this one variant get no slaughter date. Beef is dated 1 to 3 days before
            // production, all other species exactly one day.
            if (!(p.variant && QByteArray(p.variant) == "Temperad"))
                l.slaughter = l.production - (p.species == catalog::Species::Beef ? m_random.between(1, 3) : 1) * kDay;
            if (originReceipt) {
                l.originReceipt = originReceipt;
                l.originTraced = m_random.pick(originTraced);
            }
            place(l, warehouse);
            labels.push_back(l);
        }
        given = upTo;
        runs.push_back({begin, labels.size()});
    }

    const int age = m_days - 1 - order.day;
    for (const auto &[begin, end] : runs) {
        if (begin == end)
            continue;
        std::vector<Label *> run;
        for (size_t i = begin; i < end; ++i)
            run.push_back(&labels[i]);
        // Must come before the loop below, which clears the addresses of boxes that leave;
        // palletizing later would give them one again.
        if (m_random.chance(0.7))
            palletize(run, company, m_plant.warehouses.at(run.front()->warehouse));
        // A box or two leave the stock otherwise: consumed by a later order or cancelled.
        std::vector<Label *> kept;
        // One draw decides: below 0.06 a later order consumes the box, from there to 0.08 it is
        // cancelled. When no later order exists the box falls through to `kept`, so consumption
        // gets rarer near the end of the period.
        for (Label *l : run) {
            const double r = m_random.unit();
            if (r < 0.06) {
                if (const Order *later = consumingOrder(company, order.day)) {
                    l->fate = Fate::Consumed;
                    l->consumingOrder = later->id;
                    l->exit = dayStart(later->day) + 6 * kHour + m_random.between(0, 12 * kHour);
                    l->address.reset();
                    continue;
                }
            } else if (r < 0.08) {
                l->fate = Fate::Cancelled;
                // Capped at the end of the period, as a late box could otherwise be cancelled up
                // to two days after it.
                l->cancelTime = std::min(m_periodEnd, l->printed + m_random.between(1, 48) * kHour);
                l->cancelUser = user();
                l->address.reset();
                continue;
            }
            kept.push_back(l);
        }
        // With ten days left a return always fits: shipping takes at most 8 of them and the
        // earliest return 2 more. The company's first return is therefore certain once a run of
        // such an order has boxes left.
        const bool mustReturn = m_returnsOf[company] == 0 && age >= 10;
        // The chance to ship grows by 0.07 for each day left, up to a half: 0.21 with three days,
        // 0.5 from eight days on. On the last day it is 0.
        if (!kept.empty() && (mustReturn || m_random.chance(std::min(0.5, 0.07 * age)))) {
            shipRun(kept, company, order.day);
            if (mustReturn || m_random.chance(0.07))
                returnRun(kept, company);
        }
    }
    // Each step takes only what the one before has left, since documentBlocks() and
    // inspectionHold() skip boxes that already have a history row. writeGroup() must come last,
    // because it writes and clears the pending rows.
    qualityBlock(labels, company);
    documentBlocks(labels, company);
    inspectionHold(labels, company, order.day);
    writeGroup(labels);
}

void Seeder::runReceipt(const Receipt &receipt, qint64 count)
{
    if (count <= 0)
        return;
    const int company = receipt.company;
    const Warehouse &warehouse = m_plant.warehouses.at(receipt.warehouse);
    const int age = m_days - 1 - receipt.day;
    std::vector<Label> labels;
    labels.reserve(size_t(count));
    for (qint64 j = 0; j < count; ++j) {
        // Divides the labels evenly over the items in order: ten labels and three items give 4, 3
        // and 3. Integer division keeps the result below the number of items.
        const size_t item = size_t(j * qint64(receipt.items.size()) / count);
        const Product &p = m_plant.product(receipt.products[item]);
        Label l = newLabel(company, p.seq, receipt.time + 4 * kHour * j / count);
        l.production = dayStart(receipt.day) - m_random.between(1, 5) * kDay;
        // Finds the place of the item's origin in `traced`, which is also the place of its
        // slaughter date. It is always found, as planReceipts() takes the item's origin from that
        // list.
        const size_t origin = size_t(std::find(receipt.traced.begin(), receipt.traced.end(), receipt.itemTraced[item])
                                     - receipt.traced.begin());
        l.slaughter = receipt.tracedSlaughter[origin];
        // Boxed no earlier than the animals of their traced origin were slaughtered.
        if (l.slaughter)
            l.production = std::max(l.production, *l.slaughter);
        l.sif = m_plant.entitySif.at(receipt.entity);
        l.receiptItem = receipt.items[item];
        place(l, warehouse);
        const double r = m_random.unit();
        if (age >= 1 && r < 0.15) {
            // Taken by an internal requisition.
            l.fate = Fate::Requisitioned;
            // Between one and five days after printing, and never more than the days left.
            // Printing ends by noon on the day of the receipt, so the exit stays inside the
            // period.
            l.exit = l.printed + m_random.between(1, std::min(age, 5)) * kDay;
            l.address.reset();
        }
        labels.push_back(l);
        // Comes after the push, because shipRun() changes the label through a pointer and has to
        // reach the stored one, not the local copy. The same draw serves both cases, so a
        // requisitioned box is never shipped as well.
        if (age >= 1 && r >= 0.15 && r < 0.20) {
            std::vector<Label *> run{&labels.back()};
            shipRun(run, company, receipt.day);
        }
    }
    qualityBlock(labels, company);
    documentBlocks(labels, company);
    writeGroup(labels);
}

// ------------------------------------------------------- document blocks

// The group's boxes in stock that no block of the group holds yet.
std::vector<Label *> Seeder::freeStock(std::vector<Label> &labels) const
{
    // Any history row counts, a release too: a box that was held and let go in this group is not
    // offered again. That keeps the later blocks from contradicting the times of the earlier ones.
    std::set<qint64> held;
    for (const History &h : m_history)
        held.insert(h.label);
    std::vector<Label *> free;
    for (Label &l : labels)
        if (l.fate == Fate::Stock && !held.count(l.id))
            free.push_back(&l);
    return free;
}

// A block that stays open, with a history row BLOQUEADO 1 for each box held.
qint64 Seeder::openBlock(const Block &block, const std::vector<Label *> &held)
{
    // `held` may be empty, as for the inspection's hold, whose boxes are added later by hand. Such
    // a block gets its row all the same, and callers use the returned key for the history.
    Block b = block;
    b.id = ++m_ids.block;
    m_blocks.push_back(b);
    for (const Label *l : held)
        m_history.push_back({l->id, b.sector, b.reason, 1, b.time, b.user, b.id, b.document, b.observation});
    return b.id;
}

// Quality holds a few boxes of a group under a document - a non-conformity
// report, a laboratory report, a federal inspection's notice - of any sector
// and reason, and the block is still open; now and then a box of it is
// cancelled while held (damaged, printed again), which the blocked-documents
// tab neither counts nor weighs. The first few groups of each company make
// one for sure.
void Seeder::documentBlocks(std::vector<Label> &labels, int company)
{
    const std::vector<Label *> free = freeStock(labels);
    // Each company's first six blocks need no draw, only three free boxes in the group; later
    // groups make one in about 4% of the cases. A block given up below for its date is not
    // counted, so a later group tries again.
    const bool mustShow = m_documentBlocksOf[company] < 6;
    if (free.size() < 3 || (!mustShow && !m_documents.chance(0.04)))
        return;
    // Takes 3 to 12 boxes that stand next to each other in the free stock, at a random start. They
    // were printed close together but may be of different products.
    const qint64 count = m_documents.between(3, std::min<qint64>(12, qint64(free.size())));
    const qint64 first = m_documents.between(0, qint64(free.size()) - count);
    const std::vector<Label *> held(free.begin() + first, free.begin() + first + count);

    Block block = heldBlock(company, held, m_documents, 2, 30);
    if (block.time > m_periodEnd)
        return;
    const int year = routines::civilOf(block.time).year;
    const qint64 number = m_documents.between(1, 9999);
    switch (m_documents.below(4)) {
    case 0: block.document = QStringLiteral("RNC %1/%2").arg(number, 4, 10, QLatin1Char('0')).arg(year); break;
    case 1: block.document = QStringLiteral("LAUDO %1").arg(number + 10000); break;
    case 2: block.document = QStringLiteral("NC-SIF %1").arg(number, 4, 10, QLatin1Char('0')); break;
    default: block.document = u("OF. SIF %1/%2").arg(number, 4, 10, QLatin1Char('0')).arg(year); break;
    }
    block.observation = u(m_documents.pick(catalog::blockObservations()));
    block.user = u(m_documents.pick(catalog::users()));
    openBlock(block, held);
    const int made = ++m_documentBlocksOf[company];
    // The first two blocks of a company always lose a box, later ones in about 30% of the cases.
    // Its blocking row stays, so the box ends up both cancelled and blocked, with a cancel time
    // after the block's unless the end of the period cuts it off.
    if (held.size() >= 3 && (made <= 2 || m_documents.chance(0.3))) {
        Label &gone = *held.back();
        gone.fate = Fate::Cancelled;
        gone.cancelTime = std::min(m_periodEnd, block.time + m_documents.between(1, 24) * kHour);
        gone.cancelUser = u(m_documents.pick(catalog::users()));
        gone.address.reset();
    }
}

// From the middle of the period on, the federal inspection holds company 1's
// free stock under one notice, group after group, until the notice's day or
// until it holds a hundredth of the plant's boxes (at most 10,000): the one
// large open block a release of a whole block is measured on.
void Seeder::inspectionHold(std::vector<Label> &labels, int company, int day)
{
    if (company != 1 || day < m_days / 2)
        return;
    // The block is made once, by the first of company 1's orders in the second half of the period.
    // Its row goes out with that group, ahead of the history rows that later groups add to it.
    if (!m_hold.block) {
        // A plant of 50,000 labels aims at 500 boxes, one of a million at 10,000. Below 200 labels
        // the target is less than two and there is no hold.
        m_hold.target = std::min<qint64>(10000, m_options.labels / 100);
        if (m_hold.target < 2)
            return;
        Block block;
        block.company = 1;
        block.sector = 2;   // Inspeção Federal (SIF)
        block.reason = 3;   // Análise laboratorial pendente
        // The notice is dated up to 30 days ahead, and boxes printed until then are gathered under
        // that one date. That gives the block time to grow over many groups.
        block.time = dayStart(std::min(day + 30, m_days - 1)) + 10 * kHour;
        block.document = u("INTERDIÇÃO SIF 0001/%1").arg(routines::civilOf(block.time).year);
        block.observation = u("Estoque interditado pela Inspeção Federal até o resultado das análises "
                              "microbiológicas.");
        block.user = u(m_documents.pick(catalog::users()));
        m_hold.block = openBlock(block, {});
        // Copied out of the block because writeGroup() empties m_blocks after this group, while
        // later groups still need these values for their rows.
        m_hold.time = block.time;
        m_hold.document = block.document;
        m_hold.observation = block.observation;
        m_hold.user = block.user;
    }
    if (m_hold.held >= m_hold.target || dayStart(day) >= m_hold.time)
        return;
    for (Label *l : freeStock(labels)) {
        if (m_hold.held >= m_hold.target)
            break;
        // On the day of the notice itself, boxes printed from 10:00 on are too late to be held by
        // it.
        if (l->printed >= m_hold.time)
            continue;
        m_history.push_back({l->id, 2, 3, 1, m_hold.time, m_hold.user, m_hold.block, m_hold.document,
                             m_hold.observation});
        ++m_hold.held;
    }
}

void Seeder::writeGroup(std::vector<Label> &labels)
{
    // Now and then a label shares its number with the box printed before it
    // in the same warehouse; the first group that can shows one for sure.
    for (size_t i = 1; i < labels.size(); ++i) {
        const bool sameWarehouse = labels[i].warehouse == labels[i - 1].warehouse;
        // Keeps a number from passing on to a third box: only pairs can share one.
        const bool previousShared = i >= 2 && labels[i - 1].numero == labels[i - 2].numero;
        if (!sameWarehouse || previousShared)
            continue;
        if (!m_sharedNumberMade || m_random.chance(0.002)) {
            labels[i].numero = labels[i - 1].numero;
            m_sharedNumberMade = true;
        }
    }
    // Runs before the states are worked out, so that the added rows go through the same rule and
    // are written with the rest.
    earlierBlocks();
    // A box is blocked when its latest history row blocks it.
    std::map<qint64, const History *> latest;
    for (const History &h : m_history) {
        const History *&l = latest[h.label];
        // At equal times the row that stands later in the list wins, so the last operation added
        // decides.
        if (!l || h.time >= l->time)
            l = &h;
    }
    for (Label &l : labels) {
        const auto it = latest.find(l.id);
        l.blocked = it != latest.end() ? it->second->blocked : 0;
    }

    for (const Label &l : labels) {
        const Product &p = m_plant.product(l.product);
        RowInserter &r = *m_label;
        r.integer(l.id).text(l.numero).integer(l.product).integer(l.warehouse).integer(l.room).integer(l.address);
        r.integer(l.pallet).integer(l.order).integer(l.line).integer(l.salesOrder);
        r.date(l.production).date(l.slaughter).date(l.printed).date(routines::truncDay(l.printed));
        // Shelf life counts from production, not from printing. A received box that was produced
        // days before its label therefore expires that much sooner.
        r.date(l.production + Seconds(p.shelfDays) * kDay);
        r.number(l.weight).number(p.tare).number(double(l.pieces)).text(l.sif);
        // A consumed box is written as cancelled and a requisitioned one as shipped. What sets
        // them apart is the weighing row of the first and the missing shipment of the second.
        const bool shipped = l.fate == Fate::Shipped || l.fate == Fate::Requisitioned;
        const bool cancelled = l.fate == Fate::Consumed || l.fate == Fate::Cancelled;
        r.integer(l.blocked).integer(shipped ? 1 : 0).integer(cancelled ? 1 : 0);
        r.integer(l.released ? std::optional<qint64>(*l.released) : std::nullopt).integer(l.secondCopy ? 1 : 0);
        r.integer(l.shipment).integer(l.receiptItem).integer(l.returnItem).integer(l.originReceipt);
        r.integer(l.originTraced).integer(l.market).date(l.exit).text(l.cancelUser).date(l.cancelTime);
        r.insert();
    }
    for (const Label &l : labels) {
        // Goes by the shipment key and not by the fate, so boxes that came back keep the record of
        // having been shipped.
        if (l.shipment) {
            m_shipment->integer(*l.shipment).integer(l.shipmentItem).integer(l.id).date(l.shipTime).text(user());
            m_shipment->insert();
        }
        if (l.consumingOrder) {
            m_weighing->integer(++m_ids.weighing).integer(l.id).integer(l.consumingOrder).number(l.weight);
            m_weighing->date(l.exit).text(user()).insert();
        }
    }
    for (const Block &b : m_blocks) {
        RowInserter &r = *m_block;
        r.integer(b.id).integer(b.company).integer(b.sector).integer(b.reason).integer(b.bo).text(b.document);
        r.text(b.observation).text(b.user).date(b.time).text(b.opinion).text(b.releaseUser).date(b.release);
        r.insert();
    }
    for (const History &h : m_history) {
        RowInserter &r = *m_historyRow;
        // History keys are given here, in list order. They do not follow time, because
        // earlierBlocks() appends older operations at the end.
        r.integer(++m_ids.history).integer(h.label).integer(h.sector).integer(h.reason).integer(h.blocked);
        r.date(h.time).text(h.user).integer(h.block).text(h.document).text(h.opinion).insert();
    }
    // Without this the next group would write these rows again, and freeStock() would go through
    // ever longer lists.
    m_blocks.clear();
    m_history.clear();
}

void Seeder::writeSequences()
{
    progress("sequences", 0, 1);
    for (const SequenceKey &k : kSequences) {
        db::Query max(&m_db);
        max.setText(QStringLiteral("SELECT COALESCE(MAX(%1), 0) AS N FROM %2").arg(u(k.column), u(k.table)));
        max.open();
        const qint64 value = qint64(max.asFloat(0, 0));
        // An empty table leaves its sequence untouched, so its first key is still the one the
        // schema set. PostgreSQL's setval would also refuse 0 for a sequence that starts at 1.
        if (value == 0)
            continue;
        db::Query set(&m_db);
        if (m_db.engine() == db::Engine::PostgreSQL) {
            // With two arguments setval marks the value as used, so the next key is one higher. It
            // is a SELECT and returns a row, hence open() and not execSql().
            set.setText(QStringLiteral("SELECT setval(:NAME, :VALUE) AS N"));
            set.param(QStringLiteral("NAME")).setAsString(u(k.sequence).toLower());
            set.param(QStringLiteral("VALUE")).setAsInteger(value);
            set.open();
        } else {
            // SQLite has no sequences; a row per name in this table holds the last value given.
            // The update changes only rows that exist and does not create one.
            set.setText(QStringLiteral("UPDATE ORBEX_SEQUENCE SET LAST_VALUE = :VALUE WHERE NAME = :NAME"));
            set.param(QStringLiteral("NAME")).setAsString(u(k.sequence));
            set.param(QStringLiteral("VALUE")).setAsInteger(value);
            set.execSql();
        }
    }
    progress("sequences", 1, 1);
}

} // namespace

// Fills a database whose schema exists, all in one transaction. After a failure nothing of the
// seed remains and the exception goes on to the caller. The statistics are gathered after the
// commit, once the rows are final.
void seed(db::Database &db, const SeedOptions &options)
{
    // Fewer than one label would leave nothing to share out among the groups, so this is refused
    // before anything is changed.
    if (options.labels < 1)
        throw db::DatabaseError(QStringLiteral("the number of labels must be at least 1"));
    if (db.engine() == db::Engine::SQLite)
        db.executeDirect(QStringLiteral("PRAGMA cache_size = -262144"));   // 256 MB while the indexes grow
    db.startTransaction();
    try {
        // The temporary object is gone at the end of this statement, its rows flushed by run(). If
        // run() throws, the writer's destructor sees the exception under way and drops the kept
        // rows quietly, and the rollback follows.
        Seeder(db, options).run();
        seeding::writeOnlineAccounting(db);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    // The planner's statistics of the new data (a sample is enough on SQLite).
    if (db.engine() == db::Engine::SQLite)
        db.executeDirect(QStringLiteral("PRAGMA analysis_limit = 2000"));
    db.executeDirect(QStringLiteral("ANALYZE"));
}

} // namespace orbex::server
