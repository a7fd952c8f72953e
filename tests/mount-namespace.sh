# shellcheck shell=bash
# Sourced by the checks that plant copies of the bundles where hosts look: they run again in a
# mount namespace of their own, so that what they mount leaves the machine as it is.
#   rerun_in_own_mount_namespace SCRIPT ARGS...
# runs SCRIPT --planted ARGS... there in place of this shell, or skips (exit 77) without one.
rerun_in_own_mount_namespace() {
    # As root a mount namespace is enough; anyone else gets it inside a user namespace.
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    if ! unshare "${as_root[@]}" --mount true 2>/dev/null; then
        echo "SKIP: no mount namespace here (unshare refused), so no copies can be planted"
        exit 77
    fi
    exec unshare "${as_root[@]}" --mount --propagation private bash "$@"
}
