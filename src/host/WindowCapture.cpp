#include "host/WindowCapture.h"

#include "host/HostSession.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>

namespace orbex::host {

WindowCapture::WindowCapture(const QString &file, QObject *parent) : QObject(parent), m_file(file)
{
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &WindowCapture::poll);
}

void WindowCapture::arm() { m_poll.start(); }

namespace {

// The module's main window, the one a screenshot is asked of.
const char *const kModuleWindow = "F_BloqueioProducao";

// What a window other than the module's says: a message box's text, or the
// texts it shows (the error window's memo).
QString textOf(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return box->text();
    QStringList texts;
    for (const QPlainTextEdit *memo : window->findChildren<QPlainTextEdit *>())
        texts << memo->toPlainText();
    return texts.join(QLatin1Char(' '));
}

} // namespace

void WindowCapture::poll()
{
    // Polled until the run ends: a message may come up after the module's
    // window was found too (from that window's own opening, say), and a
    // message left open would hold the run for ever.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !qobject_cast<QDialog *>(window))
            continue;
        if (window->objectName() == QLatin1String(kModuleWindow)) {
            if (m_found)
                continue;
            m_found = true;
            // A moment for the first layout and paint before the picture.
            QPointer<QWidget> shown(window);
            QTimer::singleShot(100, this, [this, shown] {
                if (shown)
                    capture(shown);
            });
            continue;
        }
        // Any other window - a message, the error window - is not what was
        // asked for: it is the failure, and it goes, so that the run ends.
        if (m_failure.isEmpty())
            m_failure = oneLine(QStringLiteral("the module showed a message instead of its window: %1").arg(textOf(window)));
        static_cast<QDialog *>(window)->done(QDialog::Rejected);
    }
}

void WindowCapture::capture(QWidget *window)
{
    if (window->grab().save(m_file, "PNG"))
        m_written = true;
    else
        m_failure = QStringLiteral("cannot write the screenshot %1").arg(m_file);
    window->close();
}

} // namespace orbex::host
