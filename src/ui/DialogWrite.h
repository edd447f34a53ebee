#pragma once

// The dialog half of the write runner (data/WriteTransaction.h): what every
// dialog that writes does around its server-side operation.

#include <QString>
#include <functional>

class QDialog;
namespace orbex::db { class Database; }

namespace orbex::ui {

// Runs `write` with orbex::runWrite under the hourglass. On success the
// dialog is accepted and the result is true. On failure - the transaction
// already rolled back, the hourglass gone - the error message `failure`,
// `lineBreak` and the error's text is shown (an engine's message in the
// server's translation, mensagem_erro) and the result is false: the dialog
// stays open with everything typed, so that the user can try again or
// cancel. A refusal of the server's online accounting goes to the exception
// handler instead, which lists its inconsistencies. Only std::exception is
// reported; anything else goes on to the handler guard.
bool runDialogWrite(QDialog &dialog, const QString &failure, const QString &lineBreak,
                    const std::function<void(db::Database &database)> &write);

} // namespace orbex::ui
