#!/usr/bin/env bash
# The guide's logon script, run as it is written there for two Wine users:
# a Wine prefix each (each Windows user has a registry of their own) who
# share the editor's folder and the package's share. Each user's first
# logon installs the package for that user, the shared files counted for
# both; a second logon does nothing (exit code 1), and nothing is written to
# the share's list of failures.
# Usage: logon_script.sh BUILD_FOLDER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: logon_script.sh BUILD_FOLDER}" && pwd)
work=$(mktemp -d -t zms-logon.XXXXXX)
cleanup() {
    for user in 1 2; do WINEPREFIX=$work/user$user wineserver -k >/dev/null 2>&1 || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8
fail() { echo "logon_script: $*" >&2; exit 1; }
win() { echo "Z:$(echo "$1" | tr / '\\')"; }

share=$work/share
package=$share/packages/mymacro
editor=$work/Zen
mkdir -p "$package" "$share/logs" "$editor/MACRO"
cp "$build/SETUP.EXE" "$package/"
printf 'macro\r\n' >"$package/mymacro.mac"
printf '%s\r\n' '[Zentrope Macro Setup]' 'SetupVersion=30' 'SetupName=My Macro' \
    'InternalName=MyMacro' 'MacroVersion=1' 'UnInstallInfoPath=\macrodir\MyMacro\' \
    '[Install Macros]' 'FileName1=mymacro.mac' 'MacroTitle1=My Macro' \
    '[Group]' 'InstallToMainGroup=yes' '[Make Directory]' '1=\macrodir\MyMacro' >"$package/SETUP.ZMS"

# The recipe as the guide gives it, the share's name replaced by its folder here.
recipe=$(awk '/^ログオンスクリプトの例/ {found = 1} found && /^```bat$/ {inside = 1; next}
              inside && /^```$/ {exit} inside {print}' "$source_dir/docs/package-guide.md")
[ -n "$recipe" ] || fail "no logon script in docs/package-guide.md"
share_win=$(win "$share")
printf '%s\n' "$recipe" | sed "s|\\\\\\\\server|${share_win//\\/\\\\}|g" | sed 's/$/\r/' |
    iconv -f UTF-8 -t CP932 >"$share/logon.cmd"
grep -q 'packages\\mymacro' "$share/logon.cmd" || fail "the recipe names no package share"

logon() {  # user number
    export WINEPREFIX=$work/user$1
    wine cmd.exe /c "$share_win\\logon.cmd" </dev/null >"$work/logon$1.out" 2>&1 ||
        fail "user $1: the logon script failed: $(cat "$work/logon$1.out")"
}
last_exit() {  # the last exit line of the user's log
    local log
    log=$(find "$work/user$1/drive_c/users" -name mymacro-setup.log | head -n 1)
    [ -n "$log" ] || fail "user $1: no log"
    grep -a '^exit' "$log" | tail -n 1 | tr -d '\r'
}

for user in 1 2; do
    export WINEPREFIX=$work/user$user
    wineboot -i >"$work/wineboot$user.log" 2>&1
    wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Zentrope' \
        /v UninstallString /d "$(win "$editor")\\Uninst.exe" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Pelquorin\Zentrope\Env' /v MacroPath /d "$(win "$editor")\\MACRO" \
        /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Pelquorin\Zentrope\Assign.dat' /f >/dev/null 2>&1
    logon "$user"
    [ "$(last_exit "$user")" = "$(printf 'exit\t0')" ] || fail "user $user: $(last_exit "$user")"
    wine reg query 'HKCU\Software\Wexly\ZenMacroSetup\MyMacro' /v MacroVersion >/dev/null 2>&1 ||
        fail "user $user: no install record"
    # The counter names the users it counts by their SIDs, and Wine gives every
    # prefix's user the same one; on Windows two users' SIDs differ, so the
    # first user's is made its own before the second logs on.
    if [ "$user" = 1 ]; then
        grep -q '^CountedUsers=S-1-5-' "$editor/MACRO/MyMacro/SETUP.ZMS" ||
            fail "user 1 is not named among the counted users"
        sed -i 's/^\(CountedUsers=\)[^\r]*/\1S-1-5-21-1111-2222-3333-1001/' "$editor/MACRO/MyMacro/SETUP.ZMS"
    fi
done
grep -q '^InstalledUsers=2' "$editor/MACRO/MyMacro/SETUP.ZMS" ||
    fail "the package file copy does not count two users: $(cat "$editor/MACRO/MyMacro/SETUP.ZMS")"
[ -f "$editor/MACRO/mymacro.mac" ] || fail "the macro is not in the shared macro folder"

# The next logon of the first user: nothing to do.
logon 1
[ "$(last_exit 1)" = "$(printf 'exit\t1')" ] || fail "second logon: $(last_exit 1)"
grep -q '^InstalledUsers=2' "$editor/MACRO/MyMacro/SETUP.ZMS" || fail "a second logon counted again"
[ ! -e "$share/logs/mymacro-failed.txt" ] || fail "failures listed: $(cat "$share/logs/mymacro-failed.txt")"
echo "logon_script: two users installed, a second logon did nothing"
