#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks.
#
#   scripts/pg-cluster.sh start DIR [CLIENT_ZONE]
#                                     initdb into DIR (made afresh) and start the server there,
#                                     listening on a Unix socket in DIR only (no TCP port);
#                                     prints the connection string on stdout. With CLIENT_ZONE
#                                     (the clients' TZ), the server keeps its clock in a zone
#                                     whose date differs from the clients' date just now
#   scripts/pg-cluster.sh stop DIR    stops the server and removes DIR
#   scripts/pg-cluster.sh conninfo DIR
#
# The server refuses to run as root: as root the cluster belongs to the unprivileged user
# `postgres` of Debian's package, otherwise to the caller. Connections come only through the
# socket in DIR, which no one else may enter, and are trusted for the cluster's superuser
# `korva_admin` (the same name whoever runs it, so the tests' connection string is fixed).
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
[ -n "$bindir" ] || { echo "PostgreSQL 15 is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|conninfo DIR" >&2; exit 2; }

owner=$(id -un)
as_owner() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    as_owner() { runuser -u postgres -- "$@"; }
fi

superuser=korva_admin

# A zone whose date differs from the date in the zone $1, now and for the next two hours (a
# test run's length), so that a test taking "today" from its own clock where the product shows
# the server's fails at any hour, not only in the hours when the two dates happen to differ.
# UTC+14 and UTC-12 are the zones farthest ahead and behind; a run that starts within two hours
# of the clients' midnight keeps the difference only until that midnight.
zone_whose_date_differs() {
    local clients=$1 zone later
    for later in '+2 hours' 'now'; do
        for zone in Pacific/Kiritimati Etc/GMT+12; do
            if [ "$(TZ=$zone date +%F)" != "$(TZ=$clients date +%F)" ] &&
                [ "$(TZ=$zone date -d "$later" +%F)" != "$(TZ=$clients date -d "$later" +%F)" ]; then
                echo "$zone"
                return
            fi
        done
    done
}
conninfo() { echo "host=$dir port=5432 dbname=postgres user=$superuser"; }

case "$command" in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ "$owner" = "$(id -un)" ] || chown "$owner" "$dir"
    zone_setting=
    if [ -n "${3:-}" ]; then
        zone_setting="-c timezone=$(zone_whose_date_differs "$3")"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U "$superuser" --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; echo "initdb failed in $dir" >&2; exit 1; }
    # Throwaway data: durability is not wanted, speed is.
    if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=5432 \
            -c fsync=off -c synchronous_commit=off -c full_page_writes=off \
            -c max_connections=100 -c shared_buffers=256MB $zone_setting" >/dev/null; then
        cat "$dir/server.log" >&2 || true
        echo "The PostgreSQL server did not start in $dir" >&2
        exit 1
    fi
    conninfo
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
            as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
conninfo)
    conninfo
    ;;
*)
    echo "usage: $0 start|stop|conninfo DIR" >&2
    exit 2
    ;;
esac
