# Sourced by the cases on a scratched CD (tests/wine/scratched-cd): mounts one and unmounts it.
#
#   scratched_cd_mount FOLDER MOUNTPOINT [--slow=MS] [FILE=OFFSET ...]
#       shows FOLDER read-only at MOUNTPOINT, each FILE unreadable from OFFSET on, each read taking
#       MS milliseconds more with --slow; returns 77
#       where the machine has no FUSE (no /dev/fuse, no python3-fusepy, a mount refused)
#   scratched_cd_unmount
#       unmounts what scratched_cd_mount mounted in this shell

scratched_cd_program=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/scratched-cd

scratched_cd_mount() {
    local folder=$1 mountpoint=$2
    shift 2
    [ -c /dev/fuse ] && command -v fusermount >/dev/null || return 77
    mkdir -p "$mountpoint"
    "$scratched_cd_program" "$folder" "$mountpoint" "$@" >"$mountpoint.log" 2>&1 </dev/null &
    TALVO_SCRATCHED_PID=$!
    TALVO_SCRATCHED_MOUNT=$mountpoint
    local _
    for _ in $(seq 1 100); do
        mountpoint -q "$mountpoint" && return 0
        if ! kill -0 "$TALVO_SCRATCHED_PID" 2>/dev/null; then
            wait "$TALVO_SCRATCHED_PID"
            local status=$?
            unset TALVO_SCRATCHED_PID TALVO_SCRATCHED_MOUNT
            echo "scratched CD: not mounted: $(cat "$mountpoint.log")" >&2
            [ "$status" = 77 ] && return 77
            return 1
        fi
        sleep 0.05
    done
    echo "scratched CD: no mount after 5 s: $(cat "$mountpoint.log")" >&2
    scratched_cd_unmount
    return 1
}

scratched_cd_unmount() {
    [ -n "${TALVO_SCRATCHED_PID:-}" ] || return 0
    fusermount -u "$TALVO_SCRATCHED_MOUNT" 2>/dev/null || fusermount -uz "$TALVO_SCRATCHED_MOUNT" 2>/dev/null || true
    wait "$TALVO_SCRATCHED_PID" 2>/dev/null || true
    rmdir "$TALVO_SCRATCHED_MOUNT" 2>/dev/null || true
    unset TALVO_SCRATCHED_PID TALVO_SCRATCHED_MOUNT
}
