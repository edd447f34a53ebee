#pragma once

// The workstation's device parameters: the terminal's registration (its
// station row and one of its scale items) turned into one record, so that a
// window configures its scale, readers, pH reader, classifier and printers
// without SQL of its own.

#include <QString>
#include <QtGlobal>

namespace orbex::devices {

enum TParidadePeriferico : quint8 { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : quint8 { cfNenhum, cfHardware, cfSoftware };

// Every field starts at the value the loader resets it to.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;                   // a station row was found
    bool ArmazenaBuffer = false;
    QString Balanca;                              // scale model name
    QString TipoRotinaBalanca;                    // "G" generic, else a fixed routine
    QString PortaComunicacao;
    qint32 TempoEspera = 0;
    QString CaracterEstab;                        // one character or empty
    QString CaracterOsc;
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoBuffer = 0;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0;
    qint32 CaracterFim = 0;
    qint32 PosicoesInicioPeso = 0;
    qint32 PosicoesInicioEstab = 0;
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;           // kilograms, read as a whole number
    qint32 BitsSegundos = 0;
    qint32 BitsDados = 0;
    double BitsParada = 0;                        // 1, 1.5 or 2
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    qint32 IntervaloPeso = 0;
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;                           // "S" serial, "L" keyboard or USB
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 BitsSegundosLeitor = 0;
    qint32 BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial = 0;
    qint32 FormaEnvioPeso = 0;
    qint32 PosicaoInicioIndicadorPesagem = 0;
    qint32 TamanhoIndicadorPesagem = 0;
    qint32 AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 BitsSegundosLeitor2 = 0;
    qint32 BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial2 = 0;
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    qint32 BitsSegundosLeitorPH = 0;
    qint32 BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;
    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0;
    qint32 utilizaRFID = 0;
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    qint32 EquipClasBitsSegundos = 0;
    qint32 EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    qint16 PosicaoInicialToucinho = 0;
    qint16 TamanhoToucinho = 0;
    qint16 PosicaoInicialLombo = 0;
    qint16 TamanhoLombo = 0;
    qint16 PosicaoCarneMagra = 0;
    qint16 TamanhoCarneMagra = 0;
    qint16 ComandoLeituraPrix = 0;
    qint16 protocoloBalancaPrix = 0;              // the same column as protocoloCapturaPeso
    qint16 trocarProdBalancaZerada = 0;
    qint16 protocoloCapturaPeso = 0;              // 0 "Convencional", 1 "Prix Toledo PRT1", 2 "Tru-Test"
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;                   // "S" serial, "I" network
    QString balancaIP;
    qint32 balancaIpPorta = 0;                    // a network port, 0 to 65535, kept whole
    qint16 terminalDIF = 0;
    qint16 detectar_porta_serial = 0;
    double id_parametro_balanca_item = 0;
    double id_parametro_balanca = 0;
};

// The parity and flow-control texts of the maintenance screens, upper-cased
// with the locale's rules: "NENHUM", "PAR", "ÍMPAR", "MARCA", anything else
// (the screens' "Espaço", empty) ppEspaco; "NENHUM", "HARDWARE", "SOFTWARE",
// anything else leaves `atual`.
TParidadePeriferico paridadeDoTexto(const QString &texto);
TControleFluxo controleFluxoDoTexto(const QString &texto, TControleFluxo atual);

// Fills `parametro` for the terminal's default scale item (item 0).
void CarregarParametrizacaoPeriferico(qint32 codigoEmpresa, const QString &nomeTerminal,
                                      TParametrizacaoPeriferico &parametro);
// Fills `parametro` for the scale item `itemBalanca` of the terminal (0: the
// default item, or none when the station has no items) on the shared
// connection "Data_Base". The record is reset first; a terminal without a
// station row, or an item of another station, leaves it reset with
// Parametrizado false. Database errors reach the caller.
void CarregarParametrizacaoPerifericoItem(qint32 codigoEmpresa, const QString &nomeTerminal, qint32 itemBalanca,
                                          TParametrizacaoPeriferico &parametro);

} // namespace orbex::devices
