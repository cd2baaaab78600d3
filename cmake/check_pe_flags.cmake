# cmake -DFILES="a.exe;b.exe" -P check_pe_flags.cmake: fails unless every file is a PE image
# whose file header has IMAGE_FILE_LARGE_ADDRESS_AWARE (0x0020) among its characteristics.
foreach(file ${FILES})
  file(READ "${file}" dos LIMIT 64 HEX)
  # e_lfanew: 4 bytes little-endian at offset 0x3C
  string(SUBSTRING "${dos}" 120 8 lfanew_hex)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" lfanew_hex "${lfanew_hex}")
  math(EXPR lfanew "0x${lfanew_hex}")
  # "PE\0\0", then Machine (2), NumberOfSections (2), TimeDateStamp (4), PointerToSymbolTable
  # (4), NumberOfSymbols (4), SizeOfOptionalHeader (2), Characteristics (2)
  file(READ "${file}" header OFFSET ${lfanew} LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 8 signature)
  if(NOT signature STREQUAL "50450000")
    message(FATAL_ERROR "${file}: not a PE image")
  endif()
  string(SUBSTRING "${header}" 44 4 flags_hex)
  string(REGEX REPLACE "(..)(..)" "\\2\\1" flags_hex "${flags_hex}")
  math(EXPR aware "0x${flags_hex} & 0x20")
  if(aware EQUAL 0)
    message(FATAL_ERROR "${file}: not large-address-aware (characteristics 0x${flags_hex})")
  endif()
  message(STATUS "${file}: large-address-aware (characteristics 0x${flags_hex})")
endforeach()
