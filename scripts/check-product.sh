#!/usr/bin/env bash
# check-product.sh EXE LIMIT: fails when EXE is larger than LIMIT bytes or
# imports a DLL that is not one of the system's known DLLs (those Windows
# loads from the system folder whatever lies beside the program).
set -euo pipefail
exe=$1 limit=$2
status=0
size=$(stat -c %s "$exe")
echo "size: $size bytes (limit $limit)"
if [ "$size" -gt "$limit" ]; then
    echo "FAIL: $(basename "$exe") is $((size - limit)) bytes over the limit" >&2
    status=1
fi
# The KnownDLLs of Windows 7 to 11 that a 32-bit program may import.
known=" advapi32 comdlg32 gdi32 imagehlp imm32 kernel32 msctf msvcrt normaliz nsi
        ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32
        wldap32 ws2_32"
known=" $(echo $known) "
while read -r dll; do
    name=$(echo "${dll%.*}" | tr '[:upper:]' '[:lower:]')
    echo "import: $dll"
    case "$known" in
        *" $name "*) ;;
        *) echo "FAIL: $dll is not a known DLL: a copy planted beside the program would be loaded" >&2
           status=1 ;;
    esac
done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
exit $status
