#pragma once

#include "devices/Rotinas.h"
#include "ui/TF_Single_Form5.h"

#include <QString>
#include <memory>

namespace Ui { class TF_ConsultaEtiqueta; }
namespace orbex::db { class Query; }
namespace orbex::devices { class SerialReader; }

namespace orbex::inquiry {

class ModeloHistorico;

// "Consulta Etiqueta": one label box looked up by its number - details,
// coloured status and its history newest first - with the traceability
// ("Detalhes") and addressing (the address link) windows.
//
// The number comes from a serial reader (the terminal's reader is serial),
// from the entry field (typed or a keyboard reader, Enter or leaving the
// field), both cut out of the reading by the barcode layout of its length, or
// from the quality-control window through AbrirFormModoConsulta (consultation
// mode: read-only field, no Localizar button - F9 still works - and no
// address link). "<F9> &Localizar" looks the field's text up as it stands.
class TF_ConsultaEtiqueta : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiqueta(QWidget *parent = nullptr);
    ~TF_ConsultaEtiqueta() override;

    // Shows the window modally on the label number; a number of blanks only
    // shows nothing.
    void AbrirFormModoConsulta(const QString &numeroEtiqueta);

    db::Query &Q_LoteEntrada() const { return *m_loteEntrada; }
    db::Query &Q_Operacoes() const { return *m_operacoes; }
    bool modoConsulta() const { return m_modoConsulta; }
    // The success sound's player is enabled (its file exists, outside
    // consultation mode).
    bool playerOkHabilitado() const { return m_playerOk; }

    // One packet of the serial reader (a line without its CR LF).
    void ComDataPacket2Packet(const QString &pacote);

protected:
    void showEvent(QShowEvent *event) override;
    bool FormKeyPress(QKeyEvent *event) override;
    void B_SairClick() override;

private:
    void FormShow();
    void abreLeitorSerial();
    void fechaDispositivos();

    // Handlers.
    void edtCodBarExit();
    void btnLocalizarClick();
    void cbCodBarManualClick();
    void B_DetalhesEtiquetaClick();
    void lblEnderecoClick();
    void Q_LoteEntradaAfterOpen();
    void mostraStatusDaLinha(int linha);

    // Steps.
    void carregarParametroCodigoBarras(int comprimento, const QString &campo);
    void localizarEtiqueta();
    // The label number into the field and looked up: the OK sound, or the
    // field emptied and "Caixa não localizada !".
    void buscaEtiqueta(const QString &numeroCaixa);
    void leEtiqueta(const QString &numeroCaixa);   // into the field and looked up
    void mostraBusca();                            // the outcome: sound, or field emptied and message
    void abreEtiqueta(const QString &numeroCaixa);
    void tocarSomOK();
    void pausarLeitor();
    void retomarLeitor();
    void mensagem(const QString &texto);
    void mostraDetalhes();

    std::unique_ptr<Ui::TF_ConsultaEtiqueta> m_ui;
    db::Query *m_loteEntrada = nullptr, *m_operacoes = nullptr, *m_parametroCodigoBarras = nullptr,
              *m_parametroNumeroEtiqueta = nullptr;
    ModeloHistorico *m_historico = nullptr;
    devices::SerialReader *m_leitor = nullptr;
    devices::TParametrizacaoPeriferico m_parametroPeriferico;
    QString m_dadosEntrada;   // the reading being handled
    QString m_numeroCaixa;    // the label number cut out of it
    bool m_modoConsulta = false;
    bool m_playerOk = false;
};

// The reading as the window takes it: without leading and trailing blanks
// and control characters.
QString aparaLeitura(const QString &texto);

} // namespace orbex::inquiry
