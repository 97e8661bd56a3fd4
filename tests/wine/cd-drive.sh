# Sourced by cases that start a program from a CD-ROM drive: maps a host folder (a plain folder, a
# FUSE mount or a mounted image) as a CD-ROM drive of the prefix in WINEPREFIX.
#
#   cd_drive_map FOLDER [LETTER [DEVICE]]
#       links dosdevices/LETTER: (default d) to FOLDER and marks the drive as a CD-ROM; with
#       DEVICE (a read-only loop device of an image) also links LETTER:: to it, from which Wine
#       reads the volume's label. Restarts the prefix's Wine server, which reads the drive types
#       only when it starts: GetDriveTypeW then answers 5 (DRIVE_CDROM) for LETTER:\.
#   cd_drive_unmap [LETTER]
#       removes the links again and restarts the Wine server.
#
# Wine keeps the drive types in the 64-bit view of the registry: a 32-bit reg writes to
# Wow6432Node, where Wine never looks, so every reg call here takes /reg:64.

cd_drive_map() {
    local folder=$1 letter=${2:-d} device=${3:-}
    : "${WINEPREFIX:?cd_drive_map needs the prefix in WINEPREFIX}"
    [ -d "$folder" ] || { echo "cd_drive_map: no folder $folder" >&2; return 1; }
    local links=$WINEPREFIX/dosdevices
    rm -f "$links/$letter:" "$links/$letter::"
    ln -s "$folder" "$links/$letter:" || return 1
    if [ -n "$device" ]; then
        ln -s "$device" "$links/$letter::" || return 1
    fi
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/talvo-cd-drive.XXXXXX")
    if ! wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /t REG_SZ /d cdrom /f /reg:64 \
        >"$log" 2>&1 </dev/null; then
        echo "cd_drive_map: reg add failed: $(cat "$log")" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    cd_drive_server_restart
}

cd_drive_unmap() {
    local letter=${1:-d}
    : "${WINEPREFIX:?cd_drive_unmap needs the prefix in WINEPREFIX}"
    rm -f "$WINEPREFIX/dosdevices/$letter:" "$WINEPREFIX/dosdevices/$letter::"
    cd_drive_server_restart
}

# The server writes the registry to the prefix when it ends; the next Wine command starts it again
# and it reads the drive types then. It is started at once, as the prefix's own was (see
# wine_prefix_start), so that later commands find it running.
cd_drive_server_restart() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
    wineserver -p >/dev/null 2>&1 </dev/null
}
