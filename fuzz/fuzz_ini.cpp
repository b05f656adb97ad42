// Any bytes as a table: load, query the sections it names, merge, query again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "tables/TQuarnINIv2.h"

namespace {

void QuerySections(const dyeloom::TQuarnINIv2& reader) {
  // Only the first 16 section items are looked at, which bounds the work one input can cause.
  for (std::size_t i = 0; i < reader.SectionItemCount() && i < 16; ++i) {
    const std::string_view header = reader.SectionItemAt(i).text;
    // "[Name]" -> "Name"; shorter items query the empty name.
    const std::string section(header.size() >= 2 ? header.substr(1, header.size() - 2) : "");
    std::vector<std::string> names;
    reader.ReadSection(section, names);
    // The empty name is queried too, so a section that yields no names still gets one lookup.
    names.emplace_back("");
    for (const std::string& name : names) {
      // A value refused as a number ends only its own lookup; the string query and the remaining
      // names still follow.
      try {
        reader.ReadInteger(section, name, 0);
      } catch (const dyeloom::Error&) {
      }
      reader.ReadString(section, name, "");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dyeloom::TQuarnINIv2 reader;
  try {
    reader.LoadFromBytes(bytes);
    QuerySections(reader);
    reader.Parse(true);
    QuerySections(reader);
    // Input shorter than 64 bytes is passed whole, as substr stops at the end.
    dyeloom::StrToInt(bytes.substr(0, 64));
  } catch (const dyeloom::Error&) {
  }
  return 0;
}
