// Any text as a backup code: reading never crashes, never takes long, and a
// text it accepts holds a record that the game's own code for it reads back
// as the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/backup_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const backup_read_result read = backup_code_read(text);
    if (read.refusal != backup_refusal::none) return 0;
    const backup_read_result again = backup_code_read(backup_code_make(read.record));
    if (again.refusal != backup_refusal::none || !(again.record == read.record)) std::abort();
    return 0;
}
