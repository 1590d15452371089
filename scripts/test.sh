#!/usr/bin/env bash
# Installs what is needed, builds and runs every test headless: once in the normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# Other checkouts (CI clones, work trees) hit the same cache: debug info paths need not match.
export CCACHE_NOHASHDIR=true
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

# A CUPS queue that writes PDFs, for the test that prints straight to a system printer. It runs on a
# scheduler of its own (config, spool and socket in a temporary folder; the system's CUPS is left
# alone) and only where cupsd and the cups-pdf backend are installed and we are root (the backend
# runs as root and reads its settings from /etc/cups). Anything missing: the test skips, never fails.
CUPS_DIR=""
CUPS_PID=""
CUPS_PDF_CONF=""
CUPS_WHY=""
stop_cups() {
    if [ -n "$CUPS_PID" ]; then
        kill "$CUPS_PID" 2>/dev/null || true
        wait "$CUPS_PID" 2>/dev/null || true
        CUPS_PID=""
    fi
    if [ -n "$CUPS_PDF_CONF" ]; then rm -f "$CUPS_PDF_CONF"; CUPS_PDF_CONF=""; fi
    if [ -n "$CUPS_DIR" ]; then rm -rf "$CUPS_DIR"; CUPS_DIR=""; fi
}
trap stop_cups EXIT
start_cups() {
    local backend=/usr/lib/cups/backend/cups-pdf ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if [ "$(id -u)" -ne 0 ]; then CUPS_WHY="not root"; return 1; fi
    if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then CUPS_WHY="cupsd is not installed"; return 1; fi
    if [ ! -x "$backend" ] || [ ! -f "$ppd" ] || [ ! -d /etc/cups ]; then CUPS_WHY="cups-pdf is not installed"; return 1; fi
    CUPS_DIR=$(mktemp -d /tmp/kelu-cups.XXXXXX) || { CUPS_WHY="no temporary folder"; return 1; }
    # Filters run as the lp user: the folders must be open to it.
    chmod 755 "$CUPS_DIR"
    mkdir -p "$CUPS_DIR"/{spool/tmp,cache,state,log,pdf,pdf-spool}
    chmod 1777 "$CUPS_DIR/pdf" "$CUPS_DIR/pdf-spool"
    cat >"$CUPS_DIR/cups-files.conf" <<CONF
ServerRoot $CUPS_DIR
RequestRoot $CUPS_DIR/spool
TempDir $CUPS_DIR/spool/tmp
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
AccessLog $CUPS_DIR/log/access_log
ErrorLog $CUPS_DIR/log/error_log
PageLog $CUPS_DIR/log/page_log
SystemGroup root
CONF
    cat >"$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
    # cups-pdf reads /etc/cups/cups-pdf-NAME.conf for a queue whose address is cups-pdf:/NAME; a
    # name of this run's own keeps the system's queues and settings untouched.
    local name
    name="kelu-test-${CUPS_DIR##*.}"
    CUPS_PDF_CONF="/etc/cups/cups-pdf-$name.conf"
    cat >"$CUPS_PDF_CONF" <<CONF || { CUPS_WHY="$CUPS_PDF_CONF cannot be written"; return 1; }
Out $CUPS_DIR/pdf
AnonDirName $CUPS_DIR/pdf
Spool $CUPS_DIR/pdf-spool
GSTmp $CUPS_DIR/pdf-spool
Log $CUPS_DIR/log
CONF
    cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" >"$CUPS_DIR/log/cupsd.out" 2>&1 &
    CUPS_PID=$!
    local i
    for i in $(seq 1 50); do
        [ -S "$CUPS_DIR/cups.sock" ] && timeout 5 lpstat -h "$CUPS_DIR/cups.sock" -r >/dev/null 2>&1 && break
        kill -0 "$CUPS_PID" 2>/dev/null || { CUPS_WHY="cupsd stopped: $(tail -n 3 "$CUPS_DIR/log/cupsd.out")"; return 1; }
        sleep 0.2
    done
    timeout 5 lpstat -h "$CUPS_DIR/cups.sock" -r >/dev/null 2>&1 || { CUPS_WHY="cupsd did not answer"; return 1; }
    # cairo turns the PDF into PostScript with the fonts' Unicode maps; Ghostscript's default step
    # drops them and the written PDF reads as symbols, whatever was printed.
    timeout 20 lpadmin -h "$CUPS_DIR/cups.sock" -p KELU_PDF -v "cups-pdf:/$name" -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo -E 2>/dev/null || { CUPS_WHY="the queue could not be added"; return 1; }
}
if start_cups; then
    export KELU_TEST_CUPS_SERVER="$CUPS_DIR/cups.sock" KELU_TEST_CUPS_QUEUE=KELU_PDF KELU_TEST_CUPS_PDF_DIR="$CUPS_DIR/pdf"
    echo "CUPS PDF queue KELU_PDF ready for the system printer test."
else
    echo "No CUPS PDF queue ($CUPS_WHY): the system printer test skips."
    stop_cups
fi

# A PostgreSQL cluster of this run's own for the shared-store tests: data, socket and log in a
# temporary folder, on a free loopback port; the system's cluster (if any) is left alone. The
# server refuses to run as root, so as root it runs as the postgres user. Each test makes a database
# of its own in it; tests that must kill a server start private ones under PG_DIR/scratch.
PG_DIR=""
PG_BIN=""
PG_WHY=""
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}
stop_pg() {
    [ -n "$PG_DIR" ] || return 0
    local pidfile pid i
    for pidfile in "$PG_DIR"/scratch/*/data/postmaster.pid "$PG_DIR"/data/postmaster.pid; do
        [ -f "$pidfile" ] || continue
        pid=$(head -n 1 "$pidfile")
        as_pg "$PG_BIN/pg_ctl" -D "$(dirname "$pidfile")" -m fast -w -t 30 stop >/dev/null 2>&1 || true
        # Until the server's own process has ended, not only its pid file.
        for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    rm -rf "$PG_DIR"
    PG_DIR=""
}
stop_all() { stop_pg; stop_cups; }
trap stop_all EXIT
find_pg_bin() {
    local d
    # Debian keeps the server programs in a folder per major version; pg_config may name only the client's.
    for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -t/ -k5 -n -r) "$(pg_config --bindir 2>/dev/null)"; do
        [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && [ -x "$d/postgres" ] && { echo "$d"; return 0; }
    done
    return 1
}
free_port() {
    local port i
    for i in $(seq 1 200); do
        port=$((20000 + RANDOM % 20000))
        # Nothing answers there: taken as free.
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}
start_pg() {
    PG_BIN=$(find_pg_bin) || { PG_WHY="server programs not found"; return 1; }
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then PG_WHY="no postgres user to run the server as"; return 1; fi
    PG_DIR=$(mktemp -d /tmp/kelu-pg.XXXXXX) || { PG_WHY="no temporary folder"; return 1; }
    mkdir -p "$PG_DIR"/{data,sock,scratch}
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$PG_DIR"
    local port
    port=$(free_port) || { PG_WHY="no free port"; return 1; }
    # Trust only on the socket, whose folder is the running user's alone; over TCP a password is
    # needed, and the postgres user has none.
    as_pg "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres -E UTF8 --locale=C --auth-local=trust \
        --auth-host=scram-sha-256 --no-sync >"$PG_DIR/initdb.log" 2>&1 ||
        { PG_WHY="initdb failed: $(tail -n 5 "$PG_DIR/initdb.log")"; return 1; }
    cat >>"$PG_DIR/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$PG_DIR/sock'
max_connections = 200
CONF
    as_pg "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 start >/dev/null 2>&1 ||
        { PG_WHY="the server did not start: $(tail -n 5 "$PG_DIR/server.log" 2>/dev/null)"; return 1; }
    local i
    for i in $(seq 1 60); do
        "$PG_BIN/pg_isready" -q -h "$PG_DIR/sock" -p "$port" && break
        sleep 0.5
    done
    "$PG_BIN/pg_isready" -q -h "$PG_DIR/sock" -p "$port" ||
        { PG_WHY="the server does not answer: $(tail -n 5 "$PG_DIR/server.log")"; return 1; }
    export KELU_TEST_PG="host=$PG_DIR/sock port=$port user=postgres dbname=postgres"
    export KELU_TEST_PG_BIN="$PG_BIN" KELU_TEST_PG_SCRATCH="$PG_DIR/scratch"
}
if start_pg; then
    echo "PostgreSQL test cluster ready: $KELU_TEST_PG"
else
    echo "PostgreSQL: $PG_WHY; the shared-store tests will skip."
    stop_pg
fi
ctest --test-dir build --output-on-failure -j2
# The Debian package, made from the build above and checked: contents, control file, menu entry,
# install and removal in a dpkg root of its own.
bash scripts/check-package.sh "$(bash scripts/package.sh build)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELU_SANITIZE=ON -DKELU_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"
# LeakSanitizer's own tracer can crash at exit when a thread of Qt's is ending at that moment;
# such a test ran clean before the crash, so it gets one more run. Any other failure stands.
log=build-sanitize/ctest-output.log
if ! ctest --test-dir build-sanitize --output-on-failure -j2 --output-log "$log"; then
    failed=$(grep -c . build-sanitize/Testing/Temporary/LastTestsFailed.log || true)
    crashes=$(grep -c "LeakSanitizer has encountered a fatal error" "$log" || true)
    if [ "$failed" -gt 0 ] && [ "$failed" -le "$crashes" ]; then
        echo "Running again the tests whose leak check crashed at exit:"
        ctest --test-dir build-sanitize --output-on-failure --rerun-failed
    else
        exit 1
    fi
fi
