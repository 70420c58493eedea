#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows tests: the old one (if any) goes, a new one is
# booted, and crashes exit instead of waiting: an unknown AeDebug debugger means nobody is
# started to look at a crashed program, which then ends with its exception code.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh PREFIX}
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Gecko or Mono installer prompts: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
wine wineboot --init >/dev/null 2>&1
aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
wine reg add "$aedebug" /v Debugger /t REG_SZ /d "kv-no-debugger.exe" /f >/dev/null 2>&1
wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
# The test displays have no window manager: windows that Wine leaves to one would make it wait
# (two seconds each) for a manager that never answers whenever a host window closes.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
# The editor asks for the system's UI font, "Segoe UI", "Tahoma" or "Arial", and Wine has none of
# them: DirectWrite would draw serif. Arial is Liberation Sans, a sans-serif of Arial's metrics
# (fonts-liberation, which Wine recommends), so text is laid out as Windows lays out Arial.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d "Liberation Sans" /f \
    >/dev/null 2>&1
wineserver -w
test -f "$prefix/system.reg"
