#include "host/WindowCapture.h"

#include "host/HostSession.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

namespace orbex::host {

WindowCapture::WindowCapture(const QString &file, QObject *parent) : QObject(parent), m_file(file)
{
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &WindowCapture::poll);
}

void WindowCapture::arm() { m_poll.start(); }

QWidget *WindowCapture::shownWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QDialog *>(window))
            return window;
    return nullptr;
}

void WindowCapture::poll()
{
    QWidget *window = shownWindow();
    if (!window || m_found)
        return;
    m_found = true;
    m_poll.stop();
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        m_failure = oneLine(QStringLiteral("the module showed a message instead of its window: %1").arg(box->text()));
        box->done(QDialog::Rejected);
        return;
    }
    // A moment for the first layout and paint before the picture.
    QPointer<QWidget> shown(window);
    QTimer::singleShot(100, this, [this, shown] {
        if (shown)
            capture(shown);
    });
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
