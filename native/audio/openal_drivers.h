#pragma once

#include <string>

// The drivers the player has OpenAL try: ALSOFT_DRIVERS, else the `drivers`
// setting of OpenAL's configuration files in the order the library reads
// them, the last that names any winning. "" when none is named.
std::string ConfiguredDrivers();

// Whether OpenAL, given the comma-separated `drivers`, may use the sound
// server's driver: the list is empty, names it, or ends with a comma (the
// drivers it does not name follow), and does not exclude it ("-pulse"). A
// list that ends otherwise is all OpenAL tries, so one of exclusions alone
// ("-oss") leaves it no driver at all.
bool DriversMayUseTheServer(const std::string& drivers);
