# Writes OUT, a C++ file defining dyeloom::resources::NAME() over the bytes of IN.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "#include \"resources/Resources.h\"
namespace dyeloom::resources {
namespace {
alignas(16) const std::uint8_t kData[] = {
${bytes}0};
}
std::span<const std::uint8_t> ${NAME}() { return {kData, ${size}}; }
}  // namespace dyeloom::resources
")
