#pragma once

// The sector and block reason code fields of the quality windows (the block
// dialog, the block details, the blocked-documents tab...): one list and one
// check statement each (SetorMotivo.sql), and the rules a code must pass -
// it exists, it is active, and a reason is of the operation's kind.

#include "lookup/fields/CodeField.h"

#include <QString>
#include <functional>

namespace orbex::quality {

// How a refused code is told.
enum class AvisosCodigo {
    // Each rule its own warning: "Setor Responsável inválido ou não
    // cadastrado.", "... X inativo no sistema.", "Motivo Bloqueio X não é do
    // tipo de Bloqueio.".
    Proprios,
    // One warning for every refusal: the code-field registry's "ATENÇÃO! X não
    // localizada.Por favor verifique." with the field's name.
    DoCampo,
};

// `nome` names the field in the warnings of AvisosCodigo::DoCampo and in the
// F3 failure message. An empty code shows `vazio`.
lookup::CodeFieldSetup campoSetor(const QString &nome, AvisosCodigo avisos, const QString &vazio);
// `tipo` gives the operation's kind when the field is used: "B" block
// reasons, "D" release reasons. `rotulo` is the field's caption in the
// warnings of AvisosCodigo::Proprios for an unknown or inactive code
// ("Motivo Desbloqueio inválido ou não cadastrado."); a reason of the other
// kind is told as "Motivo Bloqueio X não é do tipo de ..." whatever the caption.
lookup::CodeFieldSetup campoMotivo(const QString &nome, std::function<QString()> tipo, AvisosCodigo avisos,
                                  const QString &vazio, const QString &rotulo = QStringLiteral("Motivo Bloqueio"));

} // namespace orbex::quality
