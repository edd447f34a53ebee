#include "quality/AbaControleQualidade.h"

#include "lookup/fields/CodeField.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "ui/widgets/NumEdit.h"

#include <QLineEdit>
#include <memory>
#include <stdexcept>

namespace orbex::quality {

MolduraControleQualidade &AbaControleQualidade::moldura() const
{
    if (!m_moldura)
        throw std::logic_error("a quality-control tab used outside its window");
    return *m_moldura;
}

double AbaControleQualidade::empresa() const
{
    const auto *edit = qobject_cast<const ui::NumEdit *>(moldura().campoEmpresa().controls().edit);
    return edit ? edit->Value() : 0;
}

void AbaControleQualidade::abreDialogoBloqueio(const QString &tipoOperacao, int tipoOperacaoDocumento,
                                               const std::vector<qint64> &ids, const QString &numeroDocumento)
{
    const auto dialogo = std::make_unique<TF_BloqueioProducaoDetalhe>(this);
    dialogo->tipoOperacao = tipoOperacao;
    dialogo->V_CodigoEmpresa = empresa();
    dialogo->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    dialogo->V_Identificadores = ids;
    if (!numeroDocumento.isEmpty())
        dialogo->Edt_NumeroDocumento()->setText(numeroDocumento);
    if (dialogo->exec() == QDialog::Accepted)
        moldura().Localizar();
}

} // namespace orbex::quality
