# Sourced by the end-to-end cases and the demo: one call of the driver (driver.cpp), which works
# the installer's windows from outside.
#
#   drive_call FILES ARGUMENTS   runs "$DRIVER" ARGUMENTS under Wine; its output (UTF-8) is
#                                then in $exact, and in $out without the
#                                trailing line ends; FILES.out and FILES.err keep what it wrote.
#                                Returns the driver's exit status.
#
# Wine's helper processes would hold a pipe open, so the output goes through a file.
drive_call() {
    local files=$1
    shift
    wine "$DRIVER" "$@" >"$files.out" 2>"$files.err" </dev/null || return
    exact=$(cat "$files.out"; echo .)
    exact=${exact%.}
    out=$(printf '%s' "$exact")
}
