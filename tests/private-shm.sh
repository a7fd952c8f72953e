#!/usr/bin/env bash
# Runs PROGRAM ARGS... with a /dev/shm of its own, where JACK keeps its list of servers: a list
# left full by servers that were killed elsewhere on the machine then refuses no server started
# here, and nothing started here stays in the machine's list. Without a mount namespace (unshare
# refused) it runs as it is.
#   private-shm.sh PROGRAM ARGS...
set -euo pipefail
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
if unshare "${as_root[@]}" --mount true 2>/dev/null; then
    exec unshare "${as_root[@]}" --mount --propagation private \
        bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' private-shm "$@"
fi
exec "$@"
