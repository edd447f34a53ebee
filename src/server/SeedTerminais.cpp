/*
 * Fills the scale model, station and scale item tables from three constant arrays. writeTerminals
 * writes the models once, then goes through the companies and writes each station followed by its
 * items. The arrays are tied by plain numbers: an item names its station by array position and its
 * model by id, and a station's row id is computed from that same position.
 */
#include "SeedTerminais.h"

#include "RowInserter.h"
#include "SeedCatalog.h"

#include <optional>

namespace orbex::server::seeding {

namespace {

using Int = std::optional<qint64>;

// An empty optional differs from 0: model 1 has 0 as its forma but no posicaoSeq or tamanhoSeq.
struct Model { int id; const char *name, *routine; Int forma, posicaoSeq, tamanhoSeq; };
const Model kModels[] = {
    {1, "Toledo 9091", "G", 0, std::nullopt, std::nullopt},
    {2, "Toledo Prix 3 Fit", "PRIX", 1, 12, 4},
    {3, "Tru-Test XR5000", "TRUTEST", 1, 20, 6},
};

// A station: its scale defaults and its first reader.
struct Station {
    const char *name;
    const char *scale;          // the station's scale text
    const char *porta;          // scale port
    const char *paridade, *fluxo, *bitsParada;
    int baud;
    const char *tipoLeitor;     // 'S' serial, 'L' keyboard
    const char *portaLeitor;
};
// Order counts: the position gives both the row id and the number kItems refers to. A station
// inserted before the end would shift later ids and hand their items to the wrong station.
const Station kStations[] = {
    {"EXPEDICAO01", "Toledo 9091", "COM1", "Nenhum", "Nenhum", "1", 9600, "S", "COM2"},
    {"RECEPCAO01", "Balança rodoviária", "COM3", "Par", "Hardware", "1", 4800, "L", nullptr},
    {"DESOSSA01", "Toledo Prix 3 Fit", "COM1", "Ímpar", "Software", "2", 19200, "L", nullptr},
    {kTerminalDemonstracao, "Toledo 9091", "COM1", "Nenhum", "Nenhum", "1", 9600, "L", nullptr},
};

// A scale item of a station (by its index in kStations).
struct Item {
    int station;
    // An id from kModels, not a position.
    Int model;
    const char *descricao;
    int padrao;
    const char *porta;          // null: the station's
    const char *comunicacao;    // 'S' serial, 'I' network
    const char *ip;
    Int ipPorta;
};
// Station 1 has no entry and so gets no item rows; station 2 has two, of which only the first has
// padrao 1.
const Item kItems[] = {
    {0, 1, "Balança da expedição", 1, nullptr, "S", nullptr, std::nullopt},
    {2, 2, "Balança da mesa de desossa", 1, "COM4", "S", nullptr, std::nullopt},
    {2, 3, "Balança de plataforma", 0, nullptr, "I", "192.168.10.41", 40001},
    {3, 1, "Balança da qualidade", 1, nullptr, "S", nullptr, std::nullopt},
};

// The literals hold accented letters, hence the UTF-8 decoding. A null pointer gives a null
// QString, so callers pass optional fields unchecked.
QString u(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

void writeTerminals(db::Database &db)
{
    RowWriter rows(db);
    RowInserter &balanca = rows.table(QStringLiteral("BALANCA"),
                                      {"ID_BALANCA", "NOME_MODELO_BALANCA", "ROTINA", "FORMA_ENVIO_PESO",
                                       "POSICAO_INICIO_SEQ_PESAGEM", "TAMANHO_SEQ_PESAGEM"});
    for (const Model &m : kModels)
        balanca.integer(m.id).text(u(m.name)).text(u(m.routine)).integer(m.forma).integer(m.posicaoSeq)
            .integer(m.tamanhoSeq).insert();

    RowInserter &estacao = rows.table(
        QStringLiteral("PARAMETRO_BALANCA"),
        {"ID_PARAMETRO_BALANCA", "ESTACAO", "CODIGO_EMPRESA", "BALANCA", "PORTA", "BITS_SEGUNDOS", "BITS_DADOS",
         "BITS_PARADA", "PARIDADE", "CONTROLE_FLUXO", "CARACTER_ESTAB", "CARACTER_ZERADA", "TAMANHO_STRING",
         "NUMERO_DECIMAIS", "INICIO_STRING", "FIM_STRING", "POSICOES_PESO", "POSICOES_ESTAB",
         "UTILIZA_ESTABILIZACAO_BALANCA", "UTILIZA_ESTABILIZACAO_BALANCAO", "SLEEP", "INTERVALO_PESO",
         "VARIACAO_VERIFICACAO_PESO", "QUANTIDADE_VERIFICACAO_PESO", "TIPO_LEITOR", "PORTA_LEITOR",
         "BITS_SEGUNDOS_LEITOR", "BITS_DADOS_LEITOR", "BITS_PARADA_LEITOR", "PARIDADE_LEITOR",
         "CONTROLE_FLUXO_LEITOR", "PORTA_IMPRESSORA_1", "USA_SPOOL_IMPRESSAO_ETIQUETA"});
    // The loops below go on using estacao after this call, so table() must leave earlier
    // references valid.
    RowInserter &item = rows.table(
        QStringLiteral("PARAMETRO_BALANCA_ITEM"),
        {"ID_PARAMETRO_BALANCA_ITEM", "ID_PARAMETRO_BALANCA", "ID_BALANCA", "DESCRICAO", "PADRAO", "PORTA",
         "COMUNICACAO", "IP", "IP_PORTA", "TAMANHO_BUFFER", "PROTOCOLO_CAPTURA_PESO"});

    // Station ids: company c, station s -> c * 100 + s + 1; item ids follow.
    int itemId = 0;
    for (const catalog::CompanyInfo &company : catalog::companies()) {
        for (int s = 0; s < int(std::size(kStations)); ++s) {
            const Station &st = kStations[s];
            // Wrapped in QByteArray to compare the characters; a bare == would compare two
            // pointers.
            const bool serial = QByteArray(st.tipoLeitor) == "S";
            // Company 2, third station (s = 2): 2 * 100 + 2 + 1 = 203. With consecutive company
            // codes, a 101st station would take the next company's first id.
            const qint64 id = qint64(company.code) * 100 + s + 1;
            estacao.integer(id).text(u(st.name)).integer(company.code).text(u(st.scale)).text(u(st.porta));
            // Values go in column order, which is not the struct's: bitsParada comes before
            // paridade and fluxo here.
            estacao.integer(st.baud).integer(8).text(u(st.bitsParada)).text(u(st.paridade)).text(u(st.fluxo));
            estacao.text(QStringLiteral("S")).text(QStringLiteral("M")).integer(6).integer(3).integer(2).integer(13);
            estacao.integer(1).integer(7).integer(1).integer(1).integer(200).integer(1).number(0.02).integer(3);
            estacao.text(u(st.tipoLeitor)).text(serial ? u(st.portaLeitor) : QString());
            // The reader's line settings are fixed values for a serial reader and left empty for a
            // keyboard one.
            estacao.integer(serial ? Int(9600) : Int()).integer(serial ? Int(8) : Int());
            estacao.text(serial ? QStringLiteral("1") : QString()).text(serial ? QStringLiteral("Nenhum") : QString());
            estacao.text(serial ? QStringLiteral("Nenhum") : QString());
            estacao.text(QStringLiteral("PRN")).integer(0).insert();
            for (const Item &it : kItems) {
                if (it.station != s)
                    continue;
                // itemId runs on across stations and companies: the first company's four items
                // take 1 to 4, the next company's start at 5.
                item.integer(++itemId).integer(id).integer(it.model).text(u(it.descricao)).integer(it.padrao);
                item.text(u(it.porta)).text(u(it.comunicacao)).text(u(it.ip)).integer(it.ipPorta);
                // The first test asks whether a port is present, not whether it is nonzero. An
                // empty model would compare unequal to 2 and give 0.
                item.integer(it.ipPorta ? Int(64) : Int()).integer(it.model == 2 ? Int(1) : Int(0)).insert();
            }
        }
    }
    rows.flush();
}

} // namespace orbex::server::seeding
