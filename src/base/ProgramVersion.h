// The program's version: the project version the build was configured with, the one version
// every program, traffic log and package carries.
#pragma once

namespace kel {

const char* ProgramVersion();  // "0.1.0"

}  // namespace kel
