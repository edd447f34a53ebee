/*
 * Draws the rows of a query as a paginated A4 list on any paged device. Print sets the page layout
 * first, then starts the painter and builds a Folha, which reads the page's size and resolution
 * once and turns millimetres into device units. Each page gets its header and footer as soon as it
 * begins; the rows then flow down one vertical cursor until the next line would enter the footer
 * band. A long error text can carry that cursor on to a new page in the middle of a row.
 */
#include "errors/RelatorioInconsistencias.h"

#include "data/ModuleError.h"
#include "db/Query.h"
#include "ui/DateFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace orbex::errors {

namespace {

// Millimetres of the page, the bands and the columns, from the left margin.
constexpr double MargemSuperior = 6.35, MargemLateral = 6.35, MargemInferior = 19.05;
constexpr double AlturaCabecalho = 38.1, AlturaDetalhe = 3.7, AlturaRodape = 5.0;
constexpr double InicioValores = 15.6;
// The memo ends at 108 + 85.5 = 193.5 mm, inside the 197.3 mm that A4 leaves between the side
// margins (210 - 2 x 6.35).
constexpr double XMemo = 108.0, LarguraMemo = 85.5;

QFont arial(double points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A cell's text: numbers whole, dates in the module's short format.
QString texto(const db::Query &rows, int row, const char *field)
{
    const int column = rows.fieldIndex(QLatin1String(field));
    // A field the query lacks and a null value both print as an empty cell.
    if (column < 0 || rows.isNull(row, column))
        return {};
    const QVariant value = rows.value(row, column);
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime().toString(ui::shortDateFormat());
    case QMetaType::QDate: return value.toDate().toString(ui::shortDateFormat());
    // Fixed notation without decimals: 1234.0 prints as 1234, and a large number never turns into
    // exponent form.
    case QMetaType::Double: return QString::number(value.toDouble(), 'f', 0);
    default: return value.toString();
    }
}

// One page being drawn, in millimetres from the top left of the printable
// area.
class Folha {
public:
    // Units per millimetre, kept apart for each axis because a device's two resolutions may
    // differ; 600 dpi gives 600 / 25.4 = 23.6. The page's size is read here only, so the layout
    // must already be set.
    Folha(QPainter &painter, const QPagedPaintDevice &device)
        : m_painter(painter), m_porMm(device.logicalDpiX() / 25.4), m_porMmY(device.logicalDpiY() / 25.4),
          m_largura(device.width() / m_porMm), m_altura(device.height() / m_porMmY)
    {
    }

    double largura() const { return m_largura; }
    double altura() const { return m_altura; }

    // Draws one line centred vertically in its box. Text wider than the box is cut at the edge, as
    // TextDontClip is not passed, so a long cell cannot run into the next column.
    void texto(double x, double y, double w, double h, const QString &text, const QFont &font,
               Qt::Alignment align = Qt::AlignLeft)
    {
        m_painter.setFont(font);
        m_painter.drawText(QRectF(x * m_porMm, y * m_porMmY, w * m_porMm, h * m_porMmY),
                           int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    }

    // `y` is the top of the line, but drawText at a point expects the baseline, hence the added
    // ascent.
    void linhaDeTexto(double x, double y, const QString &text, const QFont &font)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        m_painter.drawText(QPointF(x * m_porMm, y * m_porMmY + metrics.ascent()), text);
    }

    void regua(double y)
    {
        m_painter.setPen(QPen(Qt::black, 0.2 * m_porMm));
        m_painter.drawLine(QPointF(0, y * m_porMmY), QPointF(m_largura * m_porMm, y * m_porMmY));
        // Back to a plain black pen, since text is drawn with the current pen too.
        m_painter.setPen(Qt::black);
    }

    // A text wrapped to a width in millimetres: its lines, and the height of
    // one line.
    QStringList quebra(const QString &text, const QFont &font, double largura, double &alturaLinha) const
    {
        // Measured on the painter's own device, so that the breaks match the printed glyphs and
        // not the screen's.
        const QFontMetricsF metrics(font, m_painter.device());
        alturaLinha = metrics.lineSpacing() / m_porMmY;
        QStringList lines;
        QString flowing = text;
        // QTextLayout breaks at LineSeparator, not at a newline character. The pair goes first:
        // replaced singly, "a\r\nb" would get two separators and a blank line between a and b.
        flowing.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
        flowing.replace(QLatin1Char('\r'), QChar::LineSeparator);
        QTextLayout layout(flowing, font, m_painter.device());
        QTextOption option;
        // Breaks inside a word only when the word alone is wider than the column, so an unbroken
        // string still wraps.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before textStart
            // and textLength are read.
            line.setLineWidth(largura * m_porMm);
            lines << flowing.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
        layout.endLayout();
        return lines;
    }

private:
    QPainter &m_painter;
    double m_porMm, m_porMmY;
    double m_largura, m_altura;
};

// Everything here must stay above AlturaCabecalho, where the rows start: the last rule is at 37
// mm, the first row at 38.1.
void cabecalho(Folha &folha, const QString &empresa, const QString &periodo)
{
    const double w = folha.largura();
    folha.texto(0, 0, w, 7, QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true), Qt::AlignRight);
    folha.regua(8.5);
    const QFont info = arial(9, false, true);
    folha.texto(0, 10, InicioValores, 4.5, QStringLiteral("Empresa:"), info);
    folha.texto(InicioValores, 10, w - InicioValores, 4.5, empresa, info);
    folha.texto(0, 15, InicioValores, 4.5, QStringLiteral("Período:"), info);
    folha.texto(InicioValores, 15, w - InicioValores, 4.5, periodo, info);
    folha.regua(21);
    const QFont titulo = arial(8);
    // Headings over right-aligned values stand near the right edge of their cells: "Chave" at
    // 40.2, over cells that run from 31.0 to 48.5.
    const struct { double x; const char *text; } colunas[] = {
        {0.8, "Empresa"}, {13.2, "Data"}, {40.2, "Chave"}, {49.5, "Espécie"}, {86.5, "Documento"}, {108, "Descrição"}};
    for (const auto &c : colunas)
        folha.texto(c.x, 32, 30, 4, QString::fromUtf8(c.text), titulo);
    folha.regua(37);
}

void rodape(Folha &folha, const QDateTime &emissao, int pagina)
{
    const double y = folha.altura() - AlturaRodape;
    const double w = folha.largura();
    folha.regua(y + 0.3);
    const QFont font = arial(9);
    folha.texto(0, y + 0.8, 120, 4, QStringLiteral("Orbex - Sistemas Corporativos - RB"), font);
    folha.texto(138.4, y + 0.8, 40, 4,
                QStringLiteral("Emissão: ") + emissao.toString(ui::shortDateFormat() + QStringLiteral(" HH:mm")),
                font);
    // Label and number share one box, the label at its left edge and the number at its right.
    folha.texto(178.9, y + 0.8, w - 178.9, 4, QStringLiteral("Pag.:"), font);
    folha.texto(178.9, y + 0.8, w - 178.9, 4, QString::number(pagina), font, Qt::AlignRight);
}

} // namespace

int RelatorioInconsistencias::Print(QPagedPaintDevice &device, const db::Query &rows, QDateTime emissao)
{
    // Runs before anything is drawn, because the header of page 1 already needs both heading
    // values.
    if (BeforePrint)
        BeforePrint();
    // Settled once, so every page of a printing carries the same time.
    if (!emissao.isValid())
        emissao = QDateTime::currentDateTime();
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(MargemLateral, MargemSuperior, MargemLateral, MargemInferior),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw ModuleError(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    Folha folha(painter, device);
    // On A4 the printable height is 297 - 6.35 - 19.05 = 271.6 mm, so the rows must end at 266.6.
    const double fimDetalhe = folha.altura() - AlturaRodape;
    int pagina = 1;
    cabecalho(folha, pplbEmpresa, pplbPeriodo);
    rodape(folha, emissao, pagina);
    // Starts a page but leaves the cursor alone: each caller must put it back to AlturaCabecalho.
    const auto novaPagina = [&] {
        device.newPage();
        ++pagina;
        cabecalho(folha, pplbEmpresa, pplbPeriodo);
        rodape(folha, emissao, pagina);
    };

    const QFont detalhe = arial(8);
    double y = AlturaCabecalho;
    // A closed or empty query still prints one page, with header and footer only.
    const int count = rows.isOpen() ? rows.rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        // The tiny allowance keeps a row that fits exactly from being pushed over by rounding.
        // With one-line rows 61 fit: the 61st ends at 38.1 + 61 x 3.7 = 263.8, a 62nd would end at
        // 267.5.
        if (y + AlturaDetalhe > fimDetalhe + 1e-6) {
            novaPagina();
            y = AlturaCabecalho;
        }
        folha.texto(0.5, y, 11.1, AlturaDetalhe, texto(rows, row, "CODIGO_EMPRESA"), detalhe, Qt::AlignRight);
        folha.texto(13.2, y, 17.5, AlturaDetalhe, texto(rows, row, "DATA"), detalhe);
        folha.texto(31.0, y, 17.5, AlturaDetalhe, texto(rows, row, "CHAVE"), detalhe, Qt::AlignRight);
        folha.texto(49.2, y, 36.8, AlturaDetalhe, texto(rows, row, "ESPECIE"), detalhe);
        folha.texto(86.5, y, 21.0, AlturaDetalhe, texto(rows, row, "DOCUMENTO"), detalhe);
        // The whole error text, over as many lines and pages as it takes.
        double alturaLinha = 0;
        const QStringList linhas = folha.quebra(texto(rows, row, "DESCRICAO_ERRO"), detalhe, LarguraMemo, alturaLinha);
        double yMemo = y;
        for (const QString &linha : linhas) {
            if (yMemo + alturaLinha > fimDetalhe + 1e-6) {
                novaPagina();
                // Both cursors move: with `y` left at its place on the old page, the next row
                // would start far too low on this one.
                y = yMemo = AlturaCabecalho;
            }
            folha.linhaDeTexto(XMemo, yMemo, linha, detalhe);
            yMemo += alturaLinha;
        }
        // The next row starts below the taller of the two, the fixed cells or the memo: three memo
        // lines of 3.2 mm take 9.6 mm, not 3.7.
        y = std::max(y + AlturaDetalhe, yMemo);
    }
    painter.end();
    return pagina;
}

} // namespace orbex::errors
