#pragma once

namespace orbex::db { class Database; }

namespace orbex::server::seeding {

// The demo plant's workstations and their devices: scale models, stations
// (PARAMETRO_BALANCA) and scale items (PARAMETRO_BALANCA_ITEM).
//  - EXPEDICAO01: serial barcode reader, one default scale item;
//  - RECEPCAO01: keyboard reader, no scale items (the station's scale);
//  - DESOSSA01: keyboard reader, a default item and a named network scale;
//  - kTerminalDemonstracao: the terminal `./dev run` starts the host as
//    (orbex-host --terminal), keyboard reader, one default item.
// Every station is registered for both companies.
inline constexpr char kTerminalDemonstracao[] = "QUALIDADE01";

void writeTerminals(db::Database &db);

} // namespace orbex::server::seeding
