#include "ui/DialogWrite.h"

#include "data/U_ORBEX.h"
#include "data/WriteTransaction.h"
#include "db/DatabaseError.h"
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
    } catch (const db::DatabaseError &error) {
        // The engine's words ("database is locked") in the server's translation.
        ui::error(failure + lineBreak + MensagemErroServidor(error.message()));
        return false;
    } catch (const std::exception &error) {
        ui::error(failure + lineBreak + QString::fromUtf8(error.what()));
        return false;
    }
    dialog.accept();
    return true;
}

} // namespace orbex::ui
