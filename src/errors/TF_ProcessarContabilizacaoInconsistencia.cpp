/*
 * Shows the inconsistencies in a grid and prints them from the same query, so paper and screen
 * draw on one result set. The constructor creates the query and binds it to the grid before
 * FormCreate, which opens it and works out the heading texts. Those texts stay in the window and
 * are copied into the report just before each printing.
 */
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "ui/DateFormat.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui_TF_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>
#include <QToolButton>

namespace orbex::errors {

namespace {

const SqlFile sql(QStringLiteral(":/errors/TF_ProcessarContabilizacaoInconsistencia.sql"));

std::vector<ui::GridColumn> colunas()
{
    using ui::GridColumn;
    const auto col = [](const char *caption, const char *field, int width) {
        return GridColumn::of(QString::fromUtf8(caption), QString::fromLatin1(field)).withWidth(width).centredTitle();
    };
    // The grid reads DESCRICAO while the report reads DESCRICAO_ERRO, so the one statement has to
    // supply both.
    return {col("Empresa", "CODIGO_EMPRESA", 76).summary(ui::Summary::Count, QStringLiteral("Total:,0")),
            col("Data", "DATA", 74),
            col("Chave", "CHAVE", 69),
            col("Espécie", "ESPECIE", 126),
            col("Documento", "DOCUMENTO", 146),
            col("Descrição", "DESCRICAO", 380)};
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_ProcessarContabilizacaoInconsistencia>())
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setupForm(*m_ui);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    // Owned by the window as its QObject parent, and deleted with it.
    Q_Inconsistencia = new db::Query(QStringLiteral("Data_Base"), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setText(sql("Q_Inconsistencia"));
    m_ui->cxGrid1->setQuery(Q_Inconsistencia);
    m_ui->cxGrid1->setColumns(colunas());
    // The description takes whatever width the other columns leave, so its 380 gives way to the
    // window's size.
    m_ui->cxGrid1->view()->horizontalHeader()->setStretchLastSection(true);

    // Capturing `this` holds because the report is a member and goes away with the window.
    Relatorio.BeforePrint = [this] { RelatorioBeforePrint(); };
    connect(m_ui->B_Imprime, &QToolButton::clicked, this,
            ui::guarded(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick));
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual());
    // Both ends of the period are the server's date, whereas the footer's print time, which
    // B_ImprimeClick does not pass, comes from the workstation's clock.
    const QString hoje = DataHoraServidor().date().toString(ui::shortDateFormat());
    const QString ate = DataHoraServidor().date().toString(ui::shortDateFormat());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + ate;
    Q_Inconsistencia->open();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.pplbEmpresa = sEmpresaContabil;
    Relatorio.pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    const QPrinterInfo impressora = QPrinterInfo::defaultPrinter();
    if (impressora.isNull()) {
        ui::warning(QStringLiteral("Nenhuma impressora está instalada neste computador: o relatório não foi impresso."));
        return;
    }
    // Created after the early return, so the warning above appears under the normal cursor.
    const ui::WaitCursor wait;
    // High resolution does not change the layout: the report scales its millimetres by the
    // device's own dpi.
    QPrinter printer(impressora, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Relação Inconsistências Contabilização"));
    Relatorio.Print(printer, *Q_Inconsistencia);
}

} // namespace orbex::errors
