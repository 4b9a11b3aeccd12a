// What this system's tables can hold, checked on their bytes as read from the router.
//
// The memory replies carry no checksum: a hex digit changed into another one on the line gives a
// well-formed reply with a wrong byte. Each rule here is a value the table builder never writes
// (a trim outside its range, a source code no input has, a name byte the controllers cannot
// show, bytes after a name's end, an entry past the count that is not empty, ...). A finding
// does not make a table wrong: it makes it doubtful, and the reader reads it again (see
// TRouterReading::ReadCheckedTable). No finding costs nothing on the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kel {

// One finding, as text: the field and what it holds ("source entry 3: code 0x4116").
using TTableFindings = std::vector<std::string>;

// A VOK table (id 0..3, 470 bytes) or a sub-zone table (id 4..7, 492 bytes). A table whose bytes
// are all erased (0xFF, a factory-fresh controller) is plausible: it is repaired on reading.
TTableFindings ControllerTableFindings(int id, const uint8_t* table);
// The router options table (1,690 bytes). A table without the signature holds none of this
// program's tables: only the signature is looked at then.
TTableFindings RouterOptionsFindings(const uint8_t* table);

}  // namespace kel
