#include "ui/DialogWrite.h"

#include "data/WriteTransaction.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"

#include <QDialog>
#include <exception>

namespace orbex::ui {

bool runDialogWrite(QDialog &dialog, const QString &failure, const QString &lineBreak,
                    const std::function<void(db::Database &database)> &write)
{
    try {
        const WaitCursor wait;
        runWrite(write);
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        // The online accounting refused the write: the user needs the list
        // of what it could not post, which the exception handler shows.
        if (isOnlineAccountingFailure(message))
            reportException(&dialog, error);
        else
            ui::error(failure + lineBreak + message);
        dialog.reject();
        return false;
    }
    dialog.accept();
    return true;
}

} // namespace orbex::ui
