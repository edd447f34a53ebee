#include "ui/DialogWrite.h"

#include "data/U_ORBEX.h"
#include "data/WriteTransaction.h"
#include "db/DatabaseError.h"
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
        if (isOnlineAccountingFailure(message)) {
            // The online accounting refused the write: the user needs the
            // list of what it could not post, which the exception handler shows.
            reportException(&dialog, error);
        } else if (const auto *engine = dynamic_cast<const db::DatabaseError *>(&error)) {
            // The engine's words ("database is locked") in the server's translation.
            ui::error(failure + lineBreak + MensagemErroServidor(engine->message()));
        } else {
            ui::error(failure + lineBreak + message);
        }
        return false;
    }
    dialog.accept();
    return true;
}

} // namespace orbex::ui
