/*
 * Loads a TParametrizacaoPeriferico from the first row of a query selected by station name,
 * company code and item number. Both loading functions end in
 * CarregarParametrizacaoPerifericoItem, which resets the record, joins two pieces of SQL, binds
 * the parameters, opens the query and passes the row to preencher. There Linha reads each column
 * by name and converts it, so null or unreadable values become empty text, 0, false or a fallback.
 * When no row is found the record keeps its initial values.
 */
#include "devices/Rotinas.h"

#include "data/SqlResource.h"
#include "db/Query.h"

#include <QVariant>
#include <cmath>

namespace orbex::devices {

namespace {

const SqlFile sql(QStringLiteral(":/devices/Rotinas.sql"));

// The columns of the statement's first row, with the record's conversions.
class Linha {
public:
    explicit Linha(const db::Query &query) : m_query(query) {}

    // The conversions below all reach the row through here and settle null themselves: texto gives
    // empty text, flutuante 0 and igualUm false.
    QVariant valor(const char *coluna) const { return m_query.value(QLatin1String(coluna)); }

    // Null reads empty.
    QString texto(const char *coluna) const
    {
        const QVariant v = valor(coluna);
        return v.isNull() ? QString() : v.toString();
    }
    // Upper-cased with the locale's rules: accented letters too.
    QString maiusculo(const char *coluna) const { return texto(coluna).toUpper(); }
    // The first character only; empty stays empty.
    QString primeiro(const char *coluna) const { return texto(coluna).left(1); }
    // A number, also from a text column ("1.5", "1,5"); null or no number reads 0.
    double flutuante(const char *coluna) const
    {
        const QVariant v = valor(coluna);
        if (v.isNull())
            return 0;
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return ok ? d : 0;
        }
        return v.toDouble();
    }
    // A whole number: a fraction is rounded to the nearest, halves away from zero.
    qint64 inteiro(const char *coluna) const
    {
        // Text such as "inf" or "nan" can come through as a number that is not finite, for which
        // llround has no defined result; it reads 0. "2,5" reads 3 and -2.5 reads -3.
        const double d = flutuante(coluna);
        return std::isfinite(d) ? qint64(std::llround(d)) : 0;
    }
    qint32 int32(const char *coluna) const { return qint32(inteiro(coluna)); }
    // A 16-bit field keeps the low 16 bits of the column's whole value.
    qint16 int16(const char *coluna) const { return qint16(quint16(quint64(inteiro(coluna)) & 0xFFFF)); }
    // Compares without rounding, so 1 and the text "1,0" are true, while 1.4 is false although
    // inteiro would make it 1. Text that is no number reads 0 and so is false.
    bool igualUm(const char *coluna) const { return !valor(coluna).isNull() && flutuante(coluna) == 1; }
    TParidadePeriferico paridade(const char *coluna) const { return paridadeDoTexto(texto(coluna)); }
    // atual is what comes back when the column is null or holds an unknown word.
    TControleFluxo fluxo(const char *coluna, TControleFluxo atual) const
    {
        return controleFluxoDoTexto(texto(coluna), atual);
    }

private:
    // Held by reference, so the query must outlive this object and stay on its row while columns
    // are read. The temporary passed to preencher lives until that call ends.
    const db::Query &m_query;
};

// A network port: a whole number from 0 to 65535; anything else reads 0.
qint32 portaRede(const Linha &linha, const char *coluna)
{
    // The range is tested on the 64-bit value, before narrowing: 4294967297 reads 0 here, whereas
    // int32 would keep its low 32 bits and give 1, a valid port.
    const qint64 porta = linha.inteiro(coluna);
    return porta >= 0 && porta <= 65535 ? qint32(porta) : 0;
}

// Expects a query already on a row and a record just reset, since the flow-control fields fall
// back on what the record holds. Column names are plain strings the compiler cannot check against
// the SQL, so a renamed column must be changed in both places.
void preencher(const Linha &l, TParametrizacaoPeriferico &p)
{
    // Set only here, once a row has been found; this is how a caller can tell a loaded record from
    // one left at its initial values.
    p.Parametrizado = true;
    p.ArmazenaBuffer = l.igualUm("ARMAZENA_BUFFER");
    p.Balanca = l.maiusculo("NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = l.maiusculo("ROTINA");
    p.PortaComunicacao = l.maiusculo("PORTA");
    p.TempoEspera = l.int32("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // The next two columns differ only in their last letter and fill separate fields.
    p.UtilizaEstabilizacaoBalanca = l.int32("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.int32("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = l.int32("TAMANHO_BUFFER");
    p.TamanhoString = l.int32("TAMANHO_STRING");
    p.NumeroDecimais = l.int32("NUMERO_DECIMAIS");
    p.CaracterInicio = l.int32("INICIO_STRING");
    p.CaracterFim = l.int32("FIM_STRING");
    p.PosicoesInicioPeso = l.int32("POSICOES_PESO");
    p.PosicoesInicioEstab = l.int32("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.int32("QUANTIDADE_VERIFICACAO_PESO");
    // Rounded to a whole number before it becomes a double: 1.5 in the column is stored as 2.0.
    p.VariacaoVerificacaoPeso = double(l.int32("VARIACAO_VERIFICACAO_PESO"));
    p.BitsSegundos = l.int32("BITS_SEGUNDOS");
    p.BitsDados = l.int32("BITS_DADOS");
    // Read as a double because 1.5 stop bits is a valid serial setting, which int32 would round to
    // 2.
    p.BitsParada = l.flutuante("BITS_PARADA");
    p.Paridade = l.paridade("PARIDADE");
    // Passes the field's own value as the fallback, so a null or unknown text leaves it as the
    // reset record had it. The other flow-control fields do the same.
    p.ControleFluxo = l.fluxo("CONTROLE_FLUXO", p.ControleFluxo);
    p.IntervaloPeso = l.int32("INTERVALO_PESO");
    p.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    // Unlike the port name above, the type and the start and end strings keep their case and
    // spaces as stored.
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = l.int32("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = l.int32("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = l.flutuante("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR", p.ControleFluxoLeitor);
    p.EnviarFeedBackLeitorSerial = l.int32("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    p.FormaEnvioPeso = l.int32("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = l.int32("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.int32("TAMANHO_SEQ_PESAGEM");
    p.AtivaLeitor2 = l.int32("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = l.int32("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = l.int32("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = l.flutuante("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2", p.ControleFluxoLeitor2);
    p.EnviarFeedBackLeitorSerial2 = l.int32("ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = l.int32("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = l.int32("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = l.flutuante("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH", p.ControleFluxoLeitorPH);
    p.TerminalPossuiLeitorPH = l.int32("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.int32("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.int32("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.int32("NUMERO_DECIMAIS_MEDICAO_PH");
    p.UsaSpoolImpressaoEtiqueta = l.igualUm("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.int32("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.int32("UTILIZA_RFID");
    p.EquipClasConfirmacaoAuto = l.igualUm("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = l.maiusculo("EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = l.int32("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = l.int32("EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = l.flutuante("EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = l.paridade("EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = l.fluxo("EQUIP_CLAS_CONTROLE_FLUXO", p.EquipClasControleFluxo);
    // These fields are 16 bits wide: a value above 32767 turns negative, 40000 reading as -25536.
    p.PosicaoInicialToucinho = l.int16("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.int16("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.int16("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.int16("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = l.int16("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.int16("EQUIP_CLAS_TAMANHO_PCM");
    p.ComandoLeituraPrix = l.int16("COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = l.int16("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.int16("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.int16("PROTOCOLO_CAPTURA_PESO");
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    // Unlike the other whole numbers, an out-of-range value here becomes 0 instead of being cut to
    // the field's width.
    p.balancaIpPorta = portaRede(l, "IP_PORTA");
    p.terminalDIF = l.int16("TERMINAL_DIF");
    p.detectar_porta_serial = l.int16("DETECTAR_PORTA_SERIAL");
    // The two ids are read as doubles, neither rounded nor narrowed; null reads 0.
    p.id_parametro_balanca_item = l.flutuante("ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = l.flutuante("ID_PARAMETRO_BALANCA");
}

} // namespace

// Case does not matter, but spaces and accents do: "ímpar" matches, "IMPAR" without the accent
// does not. Whatever matches no word, empty text included, gives ppEspaco.
TParidadePeriferico paridadeDoTexto(const QString &texto)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // QStringLiteral rather than QLatin1String: the accented letter takes two bytes in UTF-8,
    // which Latin-1 would read as two characters, and the comparison would never succeed.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Unlike paridadeDoTexto, an unknown or empty text has no fixed result: the caller's atual comes
// back unchanged.
TControleFluxo controleFluxoDoTexto(const QString &texto, TControleFluxo atual)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return cfNenhum;
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return atual;
}

void CarregarParametrizacaoPeriferico(qint32 codigoEmpresa, const QString &nomeTerminal,
                                      TParametrizacaoPeriferico &parametro)
{
    // Item 0 stands for no chosen item and selects the ItemPadrao piece.
    CarregarParametrizacaoPerifericoItem(codigoEmpresa, nomeTerminal, 0, parametro);
}

void CarregarParametrizacaoPerifericoItem(qint32 codigoEmpresa, const QString &nomeTerminal, qint32 itemBalanca,
                                          TParametrizacaoPeriferico &parametro)
{
    // Reset before the query runs, so nothing of an earlier load survives when no row is found,
    // and the flow-control fallbacks start from the record's initial values.
    parametro = TParametrizacaoPeriferico{};
    db::Query query;
    // Any item other than 0, negative ones included, takes ItemEscolhido. The line break keeps the
    // last word, or a closing -- comment, of the first piece from running into the second.
    query.setText(sql("Estacao") + QLatin1Char('\n') + sql(itemBalanca != 0 ? "ItemEscolhido" : "ItemPadrao"));
    query.param(QStringLiteral("NOME_ESTACAO")).setAsString(nomeTerminal);
    query.param(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
    query.param(QStringLiteral("ITEM_BALANCA")).setAsInteger(itemBalanca);
    query.open();
    if (query.isEmpty())
        return;
    // Only the first row is used; if the query gives several, the order of its rows decides which
    // one counts.
    query.first();
    preencher(Linha(query), parametro);
}

} // namespace orbex::devices
