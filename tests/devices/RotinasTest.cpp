// The device parameters of a terminal, on both engines: the override rule of
// the station, its scale items and the scale model, the item choice, and
// each conversion of the record's fields.
#include "devices/Rotinas.h"
#include "db/Query.h"
#include "server/SeedTerminais.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace orbex::devices;
using orbex::db::Query;

using Columns = std::vector<std::pair<const char *, QVariant>>;
// One row to insert. A column left out of the list is how a case gets a NULL, since insert() has
// no branch for null values.
struct Row { const char *table; Columns columns; };
using Check = std::function<void(const TParametrizacaoPeriferico &)>;

// Rows to insert, the load to make and what the record must then hold. Terminal and company come
// last with defaults that match station(), so most cases leave them out.
struct Case {
    const char *name;
    // Inserted in this order, so a station or model comes before the item that refers to it.
    std::vector<Row> rows;
    qint32 item;           // the item key asked for (0: default item)
    Check check;
    const char *terminal = "EST01";
    qint32 company = 77;
};

// Station 10 ("EST01", company 77); its items 100 (default) and 101 (named);
// station 20 ("EST02") with item 200; models 1 and 2.
Row station(Columns extra = {})
{
    // The key columns come first and the extras are appended. An extra must not repeat a key
    // column, because an INSERT can't name a column twice; that is why the EST02 station is
    // written out in full in its case.
    Columns c{{"ID_PARAMETRO_BALANCA", 10}, {"ESTACAO", QStringLiteral("EST01")}, {"CODIGO_EMPRESA", 77}};
    c.insert(c.end(), extra.begin(), extra.end());
    return {"PARAMETRO_BALANCA", c};
}
Row item(int id, Columns extra = {}, int stationId = 10)
{
    // Sets neither PADRAO nor a scale model, so a bare item(100) has NULL in everything but its
    // keys.
    Columns c{{"ID_PARAMETRO_BALANCA_ITEM", id}, {"ID_PARAMETRO_BALANCA", stationId}};
    c.insert(c.end(), extra.begin(), extra.end());
    return {"PARAMETRO_BALANCA_ITEM", c};
}
Row model(int id, Columns extra = {})
{
    // The name is stored in mixed case, so the expected "PRIX 1" also shows that the loader turns
    // it into upper case.
    Columns c{{"ID_BALANCA", id}, {"NOME_MODELO_BALANCA", QStringLiteral("Prix %1").arg(id)}};
    c.insert(c.end(), extra.begin(), extra.end());
    return {"BALANCA", c};
}
// Decodes UTF-8, so accented texts such as "Ímpar" reach the database intact, and yields a QString
// variant, the type insert() binds as text.
QVariant s(const char *text) { return QString::fromUtf8(text); }

const std::vector<Case> &cases()
{
    // Each entry stands alone: the test empties the three tables before it. The checks compare
    // stored text with converted fields, so many inputs are deliberately in the wrong case.
    static const std::vector<Case> list = {
        {"no station row: reset, not registered", {}, 0,
         [](const TParametrizacaoPeriferico &p) {
             // The test hands over a record marked as registered with reader type "X", so false
             // and an empty text here prove a real reset. The two stabilization fields reset to 1,
             // not 0. Parity resets to ppNenhum, whereas a station found with a null parity gives
             // ppEspaco.
             EXPECT_FALSE(p.Parametrizado);
             EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
             EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
             EXPECT_EQ(p.TipoLeitor, QString());
             EXPECT_EQ(p.Paridade, ppNenhum);
             EXPECT_EQ(p.ControleFluxo, cfNenhum);
             EXPECT_EQ(p.id_parametro_balanca, 0.0);
         }},
        {"another company's station is not this terminal's", {station({{"TIPO_LEITOR", s("S")}})}, 0,
         [](const TParametrizacaoPeriferico &p) { EXPECT_FALSE(p.Parametrizado); }, "EST01", 78},
        {"a station without items: its own scale, generic routine, item-only fields empty",
         {station({{"BALANCA", s("Balança rodoviária")}, {"PORTA", s("com3")}, {"BITS_SEGUNDOS", 4800},
                   {"BITS_DADOS", 7}, {"BITS_PARADA", s("2")}, {"SLEEP", 200}, {"TIPO_LEITOR", s("S")},
                   {"PORTA_LEITOR", s("com2")}, {"UTILIZA_ESTABILIZACAO_BALANCA", 0},
                   {"UTILIZA_ESTABILIZACAO_BALANCAO", 0}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_TRUE(p.Parametrizado);
             // Upper case must cover accented letters too: "ç" and "ã" become "Ç" and "Ã".
             EXPECT_EQ(p.Balanca, QStringLiteral("BALANÇA RODOVIÁRIA"));
             // The routine comes from the scale model; with no item there is no model, and "G"
             // stands in.
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM3"));
             EXPECT_EQ(p.BitsSegundos, 4800);
             EXPECT_EQ(p.BitsDados, 7);
             EXPECT_EQ(p.BitsParada, 2.0);
             EXPECT_EQ(p.TempoEspera, 200);
             // A stored 0 must replace the 1 that the reset puts in these two fields.
             EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
             EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
             EXPECT_EQ(p.TipoLeitor, QStringLiteral("S"));
             EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("COM2"));
             // These values are kept on the item alone, so a station without one leaves them zero
             // or empty, and the item key below stays 0.
             EXPECT_EQ(p.TamanhoBuffer, 0);
             EXPECT_EQ(p.protocoloCapturaPeso, 0);
             EXPECT_EQ(p.balancaComunicacao, QString());
             EXPECT_EQ(p.balancaIpPorta, 0);
             EXPECT_EQ(p.id_parametro_balanca_item, 0.0);
             EXPECT_EQ(p.id_parametro_balanca, 10.0);
         }},
        {"the default item overrides the station where set, the model where set",
         {model(1, {{"ROTINA", s("prix")}, {"FORMA_ENVIO_PESO", 1}, {"POSICAO_INICIO_SEQ_PESAGEM", 12},
                    {"TAMANHO_SEQ_PESAGEM", 4}}),
          station({{"BALANCA", s("Própria")}, {"PORTA", s("COM1")}, {"BITS_SEGUNDOS", 9600}, {"SLEEP", 100},
                   {"PARIDADE", s("Par")}, {"ARMAZENA_BUFFER", 1}}),
          item(100, {{"PADRAO", 1}, {"ID_BALANCA", 1}, {"PORTA", s("com4")}, {"SLEEP", 50},
                     {"TAMANHO_SEQ_PESAGEM", 6}, {"TAMANHO_BUFFER", 64}, {"COMUNICACAO", s("S")},
                     {"COMANDO_LEITURA_BALANCA", 5}, {"PROTOCOLO_CAPTURA_PESO", 1}, {"DETECTAR_PORTA_SERIAL", 1},
                     {"ARMAZENA_BUFFER", 0}}),
          item(101, {{"PADRAO", 0}, {"PORTA", s("COM9")}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             // The item points to model 1, whose name wins over the station's own "Própria".
             EXPECT_EQ(p.Balanca, QStringLiteral("PRIX 1"));
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("PRIX"));
             // Port and wait time are set on both levels, and the item's win: COM4 over COM1 and
             // 50 over 100. The item has no speed or parity, so the station's 9600 and "Par"
             // remain.
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM4"));
             EXPECT_EQ(p.TempoEspera, 50);
             EXPECT_EQ(p.BitsSegundos, 9600);
             EXPECT_EQ(p.Paridade, ppPar);
             // The item's 0 beats the station's 1: the fallback depends on NULL, not on zero.
             // Treating 0 as unset would turn this true.
             EXPECT_FALSE(p.ArmazenaBuffer);
             EXPECT_EQ(p.FormaEnvioPeso, 1);
             // The start position is set only on the model and comes through as 12. The length is
             // set on both, and the item's 6 beats the model's 4.
             EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 12);
             EXPECT_EQ(p.TamanhoIndicadorPesagem, 6);
             EXPECT_EQ(p.TamanhoBuffer, 64);
             EXPECT_EQ(p.ComandoLeituraPrix, 5);
             EXPECT_EQ(p.protocoloCapturaPeso, 1);
             EXPECT_EQ(p.protocoloBalancaPrix, 1);
             EXPECT_EQ(p.detectar_porta_serial, 1);
             EXPECT_EQ(p.balancaComunicacao, QStringLiteral("S"));
             // Item 101 exists as well, but its PADRAO is 0, so the default load must pass it by.
             EXPECT_EQ(p.id_parametro_balanca_item, 100.0);
         }},
        {"an item without PADRAO counts as the default",
         {station({{"PORTA", s("COM1")}}), item(100, {{"PORTA", s("COM5")}})}, 0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_TRUE(p.Parametrizado);
             // COM5 comes from the item, which shows that it was chosen although its PADRAO is
             // NULL.
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM5"));
         }},
        {"the named item by its key, a network scale on a port above 32767",
         {station({{"PORTA", s("COM1")}}), item(100, {{"PADRAO", 1}}),
          item(101, {{"PADRAO", 0}, {"COMUNICACAO", s("I")}, {"IP", s("192.168.10.41")}, {"IP_PORTA", 40001}})},
         101,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_TRUE(p.Parametrizado);
             // Asking by key must win over the default mark, which is on item 100.
             EXPECT_EQ(p.id_parametro_balanca_item, 101.0);
             // Item 101 has no serial port of its own, so the station's COM1 still shows, even
             // though the item communicates over the network.
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM1"));
             EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
             EXPECT_EQ(p.balancaIP, QStringLiteral("192.168.10.41"));
             // Squeezed through a signed 16-bit integer, 40001 would turn into -25535.
             EXPECT_EQ(p.balancaIpPorta, 40001);
         }},
        {"the highest network port stays whole", {station(), item(100, {{"IP_PORTA", 65535}})}, 0,
         [](const TParametrizacaoPeriferico &p) { EXPECT_EQ(p.balancaIpPorta, 65535); }},
        {"an item of another station finds nothing",
         {station(), item(100, {{"PADRAO", 1}}),
          {"PARAMETRO_BALANCA", {{"ID_PARAMETRO_BALANCA", 20}, {"ESTACAO", s("EST02")}, {"CODIGO_EMPRESA", 77}}},
          item(200, {{"PADRAO", 1}}, 20)},
         200, [](const TParametrizacaoPeriferico &p) { EXPECT_FALSE(p.Parametrizado); }},
        {"parity: the item's null falls back to the station's Ímpar",
         {station({{"PARIDADE", s("Ímpar")}, {"PARIDADE_LEITOR", s("nenhum")}, {"PARIDADE_LEITOR_2", s("MARCA")},
                   {"PARIDADE_LEITOR_PH", s("Espaço")}, {"EQUIP_CLAS_PARIDADE", s("Impar")}}),
          item(100)},
         0,
         [](const TParametrizacaoPeriferico &p) {
             // Item 100 has no parity, so the station's is used.
             EXPECT_EQ(p.Paridade, ppImpar);
             EXPECT_EQ(p.ParidadeLeitor, ppNenhum);
             EXPECT_EQ(p.ParidadeLeitor2, ppMarca);
             EXPECT_EQ(p.ParidadeLeitorPH, ppEspaco);
             // "Impar" without its accent is not recognized and ends as space, just as a null
             // parity does. An unknown flow control, in contrast, ends as none.
             EXPECT_EQ(p.EquipClasParidade, ppEspaco);
         }},
        {"parity: both null is space", {station(), item(100)}, 0,
         [](const TParametrizacaoPeriferico &p) { EXPECT_EQ(p.Paridade, ppEspaco); }},
        {"flow control in any case; an unknown text leaves none",
         {station({{"CONTROLE_FLUXO", s("hArDwArE")}, {"CONTROLE_FLUXO_LEITOR", s("Software")},
                   {"CONTROLE_FLUXO_LEITOR_2", s("Xon")}, {"CONTROLE_FLUXO_LEITOR_PH", s("Nenhum")}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_EQ(p.ControleFluxo, cfHardware);
             EXPECT_EQ(p.ControleFluxoLeitor, cfSoftware);
             // "Xon" is not among the known texts and gives the same result as "Nenhum" or, for
             // the classifier below, a NULL.
             EXPECT_EQ(p.ControleFluxoLeitor2, cfNenhum);
             EXPECT_EQ(p.ControleFluxoLeitorPH, cfNenhum);
             EXPECT_EQ(p.EquipClasControleFluxo, cfNenhum);
         }},
        {"first character only; empty stays empty",
         {station({{"CARACTER_ESTAB", s("ABC")}, {"CARACTER_ZERADA", s("")}, {"MASCARA_STRING_PESO", s("##0.000")}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_EQ(p.CaracterEstab, QStringLiteral("A"));
             EXPECT_EQ(p.CaracterOsc, QString());
             // The mask keeps its full text; the cut to one character applies to the
             // single-character fields.
             EXPECT_EQ(p.MascaraStringPeso, QStringLiteral("##0.000"));
         }},
        {"variation read as a whole number, stop bits as a floating one",
         {station({{"VARIACAO_VERIFICACAO_PESO", 2}, {"BITS_PARADA", s("1.5")}, {"BITS_PARADA_LEITOR", s("2")},
                   {"EQUIP_CLAS_BITS_PARADA", s("1")}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_EQ(p.VariacaoVerificacaoPeso, 2.0);
             // Stop bits are stored as text but read as a floating number, because 1.5 is a valid
             // setting that a whole number would lose. A NULL gives 0.0, as the last check shows.
             EXPECT_EQ(p.BitsParada, 1.5);
             EXPECT_EQ(p.BitsParadaLeitor, 2.0);
             EXPECT_EQ(p.EquipClasBitsParada, 1.0);
             EXPECT_EQ(p.BitsParadaLeitorPH, 0.0);
         }},
        {"a fractional variation is rounded", {station({{"VARIACAO_VERIFICACAO_PESO", 2.5}})}, 0,
         [](const TParametrizacaoPeriferico &p) { EXPECT_EQ(p.VariacaoVerificacaoPeso, 3.0); }},
        {"flags are true for 1 alone",
         {station({{"ARMAZENA_BUFFER", 2}, {"USA_SPOOL_IMPRESSAO_ETIQUETA", 1}, {"EQUIP_CLAS_CONFIRMACAO_AUTO", 0}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             // The stored 2 counts as false, so testing for nonzero would break this case.
             EXPECT_FALSE(p.ArmazenaBuffer);
             EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
             EXPECT_FALSE(p.EquipClasConfirmacaoAuto);
         }},
        {"the station's readers, pH reader, classifier and printers",
         {station({{"PORTA_LEITOR_2", s("com3")}, {"TIPO_LEITOR_2", s("L")}, {"ATIVA_LEITOR_2", 1},
                   {"STRING_INICIO_LEITOR", s("<")}, {"STRING_FIM_LEITOR", s(">")},
                   {"BITS_SEGUNDOS_LEITOR", 9600}, {"ENVIAR_FEEDBACK_LEITOR_SERIAL", 1},
                   {"ENV_FEEDBACK_LEITOR_SERIAL_2", 1}, {"PORTA_LEITOR_PH", s("com10")},
                   {"UTILIZA_LEITOR_PH", 1}, {"TAMANHO_MEDICAO_PH", 4}, {"NUMERO_DECIMAIS_MEDICAO_PH", 2},
                   {"EQUIP_CLAS_PORTA", s("com7")}, {"EQUIP_CLAS_BITS_SEGUNDOS", 19200},
                   {"EQUIP_CLAS_INICIO_TOUCINHO", 70000}, {"EQUIP_CLAS_TAMANHO_PCM", 3},
                   {"PORTA_IMPRESSORA_1", s("lpt1")}, {"PORTA_IMPRESSORA_2", s("GENERIC")},
                   {"TERMINAL_SEM_PORTA_SERIAL", 1}, {"UTILIZA_RFID", 1}, {"TERMINAL_DIF", 1},
                   {"TROCAR_PROD_BALANCA_ZERADA", 1}})},
         0,
         [](const TParametrizacaoPeriferico &p) {
             // Reader and classifier ports go to upper case like the scale's; the printer ports
             // further down keep the case they were stored in.
             EXPECT_EQ(p.PortaComunicacaoLeitor2, QStringLiteral("COM3"));
             EXPECT_EQ(p.TipoLeitor2, QStringLiteral("L"));
             EXPECT_EQ(p.AtivaLeitor2, 1);
             EXPECT_EQ(p.StringInicioLeitor, QStringLiteral("<"));
             EXPECT_EQ(p.StringFimLeitor, QStringLiteral(">"));
             EXPECT_EQ(p.BitsSegundosLeitor, 9600);
             EXPECT_EQ(p.EnviarFeedBackLeitorSerial, 1);
             EXPECT_EQ(p.EnviarFeedBackLeitorSerial2, 1);
             EXPECT_EQ(p.PortaComunicacaoLeitorPH, QStringLiteral("COM10"));
             // Several fields are named differently from their columns. This one is filled from
             // UTILIZA_LEITOR_PH.
             EXPECT_EQ(p.TerminalPossuiLeitorPH, 1);
             EXPECT_EQ(p.TamanhoMedicaoPH, 4);
             EXPECT_EQ(p.NumeroDecimaisMedicaoPH, 2);
             EXPECT_EQ(p.EquipClasPortaComunicacao, QStringLiteral("COM7"));
             EXPECT_EQ(p.EquipClasBitsSegundos, 19200);
             // 70000 less 65536 leaves 4464, which still fits a signed 16-bit field as a positive
             // number.
             EXPECT_EQ(p.PosicaoInicialToucinho, qint16(70000 - 65536));   // a 16-bit field: the low 16 bits
             EXPECT_EQ(p.TamanhoCarneMagra, 3);
             EXPECT_EQ(p.portaImpressora1, QStringLiteral("lpt1"));         // printer ports as stored
             EXPECT_EQ(p.portaImpressora2, QStringLiteral("GENERIC"));
             EXPECT_EQ(p.TerminalSemPortaSerial, 1);
             EXPECT_EQ(p.utilizaRFID, 1);
             EXPECT_EQ(p.terminalDIF, 1);
             EXPECT_EQ(p.trocarProdBalancaZerada, 1);
         }},
    };
    return list;
}

// Gives each test a server database of its own on the engine under test, with helpers that write
// to it through the same Query class the program uses.
class Rotinas : public orbex::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only ends the base's own SetUp, so it has to be
        // checked here before a database is created on an engine that may not be available.
        if (IsSkipped() || HasFatalFailure())
            return;
        server = std::make_unique<orbex::test::ServerDatabase>(engine());
        // The stations built by station() belong to company 77. Company 78 exists but has no
        // station, so the case that asks for it tests the company filter and not a missing
        // company.
        exec(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (77, 'Teste')"));
        exec(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (78, 'Outra')"));
    }
    // Also runs after a skipped setup or after a test that dropped the database itself; resetting
    // an empty pointer does nothing.
    void TearDown() override { server.reset(); }

    void exec(const QString &sql)
    {
        Query query(server->db.get());
        query.setText(sql);
        query.execSql();
    }

    void insert(const Row &row)
    {
        // Both lists are filled in one pass, so names and placeholders stay in step. Each
        // parameter is called like its column: PORTA gives "PORTA" and ":PORTA".
        QStringList names, params;
        for (const auto &[column, value] : row.columns) {
            names << QLatin1String(column);
            params << QLatin1Char(':') + QLatin1String(column);
        }
        Query query(server->db.get());
        query.setText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(row.table), names.join(QLatin1String(", ")),
                               params.join(QLatin1String(", "))));
        for (const auto &[column, value] : row.columns) {
            // A reference into the query, so setting it binds the value there.
            auto &param = query.param(QLatin1String(column));
            // The variant's type picks the setter, and whatever is neither text nor double goes in
            // as an integer. An empty variant would therefore be stored as 0, not NULL.
            if (value.typeId() == QMetaType::QString)
                param.setAsString(value.toString());
            else if (value.typeId() == QMetaType::Double)
                param.setAsFloat(value.toDouble());
            else
                param.setAsInteger(value.toLongLong());
        }
        query.execSql();
    }

    // Owned through a pointer so that it can be created only after the engine check and dropped
    // early by a test that needs another database.
    std::unique_ptr<orbex::test::ServerDatabase> server;
};

// All the cases share one database, and the trace names the one that fails. A new case needs only
// an entry in cases(), provided its rows go into the three tables emptied here.
TEST_P(Rotinas, LoadsEachCaseOfTheTable)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Items go first because they refer to both stations and models. The companies from SetUp
        // stay.
        exec(QStringLiteral("DELETE FROM PARAMETRO_BALANCA_ITEM"));
        exec(QStringLiteral("DELETE FROM PARAMETRO_BALANCA"));
        exec(QStringLiteral("DELETE FROM BALANCA"));
        for (const Row &row : c.rows)
            insert(row);
        TParametrizacaoPeriferico record;
        record.Parametrizado = true;              // the loader resets what it is given
        record.TipoLeitor = QStringLiteral("X");
        CarregarParametrizacaoPerifericoItem(c.company, QString::fromUtf8(c.terminal), c.item, record);
        c.check(record);
        // Key 0 means the default item, so the entry point without a key must agree on whether the
        // terminal is registered and on the item chosen. It runs on the same rows but starts from
        // an untouched record.
        if (c.item == 0) {
            TParametrizacaoPeriferico viaDefault;
            CarregarParametrizacaoPeriferico(c.company, QString::fromUtf8(c.terminal), viaDefault);
            EXPECT_EQ(viaDefault.Parametrizado, record.Parametrizado);
            EXPECT_EQ(viaDefault.id_parametro_balanca_item, record.id_parametro_balanca_item);
        }
    }
}

// The demo plant registers its terminals: a serial reader, a keyboard
// reader, several scale items, none, and the demo's own terminal.
TEST_P(Rotinas, DemoPlantTerminals)
{
    // Drops the database SetUp created before the demo plant gets its own.
    server.reset();
    orbex::test::ServerDatabase plant(engine(), true, 1000);
    // The one record is reused for all the loads, so a value left over from the terminal before
    // would show up in the next checks.
    TParametrizacaoPeriferico p;
    CarregarParametrizacaoPeriferico(1, QStringLiteral("EXPEDICAO01"), p);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.TipoLeitor, QStringLiteral("S"));
    CarregarParametrizacaoPeriferico(1, QStringLiteral("RECEPCAO01"), p);
    EXPECT_EQ(p.TipoLeitor, QStringLiteral("L"));
    // This terminal has no scale item, hence key 0 and the generic routine "G".
    EXPECT_EQ(p.id_parametro_balanca_item, 0.0);
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    CarregarParametrizacaoPeriferico(2, QStringLiteral("DESOSSA01"), p);
    // Loaded without a key, so this is the port of the terminal's default item.
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM4"));
    // The item's key is looked up instead of written down, so the test doesn't depend on the order
    // in which the demo data is created. PADRAO = 0 selects the item that is not the default.
    const double named = orbex::test::scalar(*plant.db, QStringLiteral(
        "SELECT I.ID_PARAMETRO_BALANCA_ITEM FROM PARAMETRO_BALANCA_ITEM I JOIN PARAMETRO_BALANCA P"
        " ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA WHERE P.ESTACAO = 'DESOSSA01' AND P.CODIGO_EMPRESA = 2"
        " AND I.PADRAO = 0")).toDouble();
    CarregarParametrizacaoPerifericoItem(2, QStringLiteral("DESOSSA01"), qint32(named), p);
    // The named item of the same terminal is a network scale, unlike the default one just loaded
    // on COM4.
    EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(p.balancaIpPorta, 40001);
    // The demo's terminal has the same name in both companies and must be registered in each,
    // since a station is found by name and company together.
    for (const qint32 company : {1, 2}) {
        CarregarParametrizacaoPeriferico(company, QLatin1String(orbex::server::seeding::kTerminalDemonstracao), p);
        EXPECT_TRUE(p.Parametrizado) << company;
        EXPECT_EQ(p.TipoLeitor, QStringLiteral("L"));
    }
}

// Runs both tests on the engines; without it they would have no instance.
QC_INSTANTIATE_ENGINES(Rotinas);

} // namespace
