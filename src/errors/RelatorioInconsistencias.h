#pragma once

// The printed list of accounting inconsistencies ("Relação Inconsistências
// Contabilização"), drawn with Qt's printing on any paged device: the
// workstation's printer, or a PDF file. A4 portrait, margins 6.35 mm (top,
// left, right) and 19.05 mm (bottom), Arial, in bands:
//  - header, 38.1 mm: the title; "Empresa:" and "Período:" with their
//    values; the column headings between rules;
//  - detail, 3.7 mm or more: company, date, key, kind, document and the
//    whole error text, which wraps and runs over as many pages as it needs;
//  - footer, 5 mm, at the foot of every page: "Orbex - Sistemas
//    Corporativos - RB", "Emissão:" with the date and time of printing and
//    "Pag.:" with the page number.

#include <QDateTime>
#include <QString>
#include <functional>

class QPagedPaintDevice;
namespace orbex::db { class Query; }

namespace orbex::errors {

class RelatorioInconsistencias {
public:
    // The heading's values; BeforePrint, when set, fills them before each
    // printing.
    QString pplbEmpresa;
    QString pplbPeriodo;
    std::function<void()> BeforePrint;

    // Prints every row of `rows` (its fields CODIGO_EMPRESA, DATA, CHAVE,
    // ESPECIE, DOCUMENTO and DESCRICAO_ERRO), in its order, on `device`,
    // whose page layout it sets. `emissao` is the time printed in the footer
    // (invalid: the workstation's clock). Returns the number of pages; throws
    // ModuleError when the device cannot be painted on.
    int Print(QPagedPaintDevice &device, const db::Query &rows, QDateTime emissao = {});
};

} // namespace orbex::errors
