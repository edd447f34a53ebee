/*
 * Turns a label into something clickable through an event filter that the label owns as its child.
 * For a link the filter also restyles the label on hover, press and release; a plain caption keeps
 * its look and only runs the action. Events are observed and passed on, so the label still gets
 * them.
 */
#include "ui/widgets/Caption.h"

#include "ui/FieldFace.h"
#include "ui/Guard.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace orbex::ui {

namespace {

// A link that cannot be used now is grey and not underlined.
void linkStyle(QLabel *label, const char *colour, bool bold)
{
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; text-decoration: underline;%2 }"
                                        " QLabel:disabled { color: %3; text-decoration: none; }")
                             .arg(QLatin1String(colour), bold ? QStringLiteral(" font-weight: bold;") : QString(),
                                  QLatin1String(DisabledTextColour)));
}

class CaptionClick : public QObject {
public:
    CaptionClick(QLabel *caption, std::function<void()> action, CaptionLook look)
        : QObject(caption), m_action(std::move(action)), m_link(look == CaptionLook::Link)
    {
        if (m_link)
            linkStyle(caption, "navy", false);
        caption->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QLabel *>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            // A link without text (an address the row does not have) is no link.
            if (m_link && !label->text().isEmpty()) {
                label->setCursor(Qt::PointingHandCursor);
                linkStyle(label, "navy", true);
            }
            break;
        // No test of the text here: a link emptied while the mouse was over it still loses the
        // hand cursor and the bold.
        case QEvent::Leave:
            if (m_link) {
                label->unsetCursor();
                linkStyle(label, "navy", false);
            }
            break;
        case QEvent::MouseButtonPress:
            if (m_link && !label->text().isEmpty())
                linkStyle(label, "red", label->underMouse());
            break;
        case QEvent::MouseButtonRelease: {
            if (m_link)
                linkStyle(label, "navy", label->underMouse());
            // Qt keeps sending the mouse to the pressed widget until the release, so this can
            // arrive from outside the label. The rectangle test lets the user drag off to cancel:
            // on a label 100 wide and 20 high, a release at (120, 10) does nothing.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
                guard(label, m_action);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_link;
};

} // namespace

void onCaptionClick(QLabel *caption, std::function<void()> action, CaptionLook look)
{
    new CaptionClick(caption, std::move(action), look);
}

} // namespace orbex::ui
