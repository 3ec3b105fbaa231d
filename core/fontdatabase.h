#pragma once
// The font database "Kernwicks.db" in the application folder, opened read-only.
#include <QString>

namespace Module1 {

// The name of the connection held in Module1::db.
inline constexpr QLatin1StringView kFontDatabaseConnection{"Kernwicks"};

// Sets Module1::appdir and connects Module1::db to the database, replacing the
// previous connection. False after the failure was reported and the program
// told to end.
bool connectFontDatabase();

} // namespace Module1
