#!/usr/bin/env bash
# Checks the releases make_test_releases.sh made, and what the release commands
# refuse to make, without Wine: sums, the zip's content, signatures, the pins and host
# in the shipped settings, version records, the client's built-in addresses, and the
# refusals with their reasons.
#
#   check_release.sh RELEASES_DIR VERSION_N VERSION_N+1 MAKER_SITE IP_TRACER
set -uo pipefail

releases=$1
version=$2
next_version=$3
maker_site=$4
ip_tracer=$5
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
keys=$releases/keys
unpacked=$releases/unpacked
shipped=(quippet.exe upgrade_qp.exe quippet-server.exe)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() {  # description, command...
    local what=$1
    shift
    if "$@" >"$scratch/out" 2>&1; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        sed 's/^/    /' "$scratch/out"
        failures=$((failures + 1))
    fi
}

same_lines() {  # expected text, command...: the command prints exactly the expected lines
    local expected=$1
    shift
    diff <(printf '%s\n' "$expected") <("$@")
}

signed_by() {  # certificate, file: a SHA-256 Authenticode signature that chains to it
    osslsigncode verify -CAfile "$1" -in "$2" >"$scratch/verify" 2>&1 &&
        grep -q 'Message digest algorithm *: SHA256' "$scratch/verify"
}

not() { ! "$@"; }

settings_lines() {  # release folder's shipped upgrade_qp.cfg: the host and pin lines
    grep -E '^(UpgradeServerHost|SignerPin)' "$1"
}

product_version() {  # program: the ProductVersion of its version record
    strings -el "$1" | grep -A1 -x ProductVersion | tail -1
}

built_in() {  # address, program: the program holds the address as a text of its own
    strings -n 8 "$2" >"$scratch/texts" && grep -qxF -- "$1" "$scratch/texts"
}

for release in N N1; do
    expect "$release: the sums match" bash -c "cd '$releases/$release' && sha256sum --quiet -c SHA256SUMS"
done
expect "N holds the installer, the zip, the upgrade body and the sums, nothing else" \
    same_lines "$(printf '%s\n' SHA256SUMS quippet-$version-setup.exe quippet-$version-windows.zip \
        quippet.txt)" ls "$releases/N"
expect "the zip holds the programs and the utility's settings, nothing else" \
    same_lines "$(printf '%s\n' "${shipped[@]}" upgrade_qp.cfg | sort)" \
    bash -c "cmake -E tar tf '$releases/N/quippet-$version-windows.zip' | sort"
for program in "${shipped[@]}"; do
    expect "$program is signed by the maker" signed_by "$keys/maker.crt" "$unpacked/$program"
done
for program in "${shipped[@]/#/$unpacked/}" "$releases/N/quippet-$version-setup.exe"; do
    expect "${program##*/} carries version $version" same_lines "$version" product_version "$program"
done
expect "N1's upgrade body carries version $next_version" \
    same_lines "$next_version" product_version "$releases/N1/quippet.txt"
expect "quippet.exe's manifest names version $version.0" \
    grep -qF "name=\"Quippet.Client\" version=\"$version.0\"" "$unpacked/quippet.exe"
for address in "$maker_site" "$ip_tracer"; do
    expect "the released client has $address built in" built_in "$address" "$unpacked/quippet.exe"
done
expect "the installer is signed by the maker" \
    signed_by "$keys/maker.crt" "$releases/N/quippet-$version-setup.exe"
expect "the upgrade body is the zip's client" cmp "$releases/N/quippet.txt" "$unpacked/quippet.exe"
expect "the next release's client differs from this one's" \
    not cmp -s "$releases/N/quippet.txt" "$releases/N1/quippet.txt"
expect "another signer's client is not the maker's" \
    not signed_by "$keys/maker.crt" "$releases/other/quippet.txt"
# N was given the next certificate, N1 its public key.
pinned="$(printf '%s\n' "UpgradeServerHost = 127.0.0.1" "SignerPin = $(cat "$keys/maker-key.pin")" \
    "SignerPin = $(cat "$keys/next-key.pin")")"
for release in N N1; do
    mkdir "$scratch/$release"
    (cd "$scratch/$release" && cmake -E tar xf "$releases/$release"/quippet-*-windows.zip upgrade_qp.cfg)
    expect "$release: the shipped settings name the host and pin the maker's key and next key" \
        same_lines "$pinned" settings_lines "$scratch/$release/upgrade_qp.cfg"
done
expect "no log shows a password" \
    not grep -rqF -e "$(cat "$keys/maker.pass")" -e "$(cat "$keys/other.pass")" "$releases"/*.log

# What package.sh must refuse, with the reason it gives; nothing is left behind. The
# programs are those of the maker's releases, whose client was built for 127.0.0.1.
# Columns: reason | environment ("-": none) | options (after --programs, --version and --out)
maker="--pkcs12|$keys/maker.p12|--password-file|$keys/maker.pass"
site="--upgrade-host|127.0.0.1|--ip-tracer|$ip_tracer"
refusals=(
    "no signing key|-"
    "cannot open|QUIPPET_SIGNING_PASSWORD=wrong|--pkcs12|$keys/maker.p12|$site"
    "no password for|-|--pkcs12|$keys/maker.p12|$site"
    "no upgrade host|-|$maker|--ip-tracer|$ip_tracer"
    "no IP tracer|-|$maker|--upgrade-host|127.0.0.1"
    "was not built for http://updates.maker.test|-|$maker|--upgrade-host|updates.maker.test|--ip-tracer|$ip_tracer"
    "was not built for http://127.0.0.1:8080|-|$maker|$site|--upgrade-port|8080"
    "was not built for https://other.maker.test|-|$maker|$site|--maker-site|https://other.maker.test"
    "was not built for https://tracer.other.test|-|$maker|--upgrade-host|127.0.0.1|--ip-tracer|https://tracer.other.test"
    "ftp://127.0.0.1 is not http:// or https://|-|--unsigned|--maker-site|ftp://127.0.0.1"
    "http://127.0.0.1/ is not http:// or https://|-|--unsigned|--ip-tracer|http://127.0.0.1/"
    "neither a PEM certificate nor a PEM public key|-|$maker|$site|--next-key|$keys/maker.pass"
    "exclude each other|-|--unsigned|--pkcs12|$keys/maker.p12"
    "not of the form 7.2.N|-|--unsigned|--version|7.2"
    "is not empty|-|--unsigned|--out|$releases/N"
    "quippet.exe is version $version, not 7.2.999|-|--unsigned|--version|7.2.999"
)
# The command must fail, give `reason` and leave no output folder behind.
fails_saying() {  # reason, command...
    local reason=$1
    shift
    rm -rf "$scratch/refused"
    ! "$@" >"$scratch/refusal" 2>&1 && grep -qF "$reason" "$scratch/refusal" &&
        [[ ! -e $scratch/refused ]] || {
        cat "$scratch/refusal"
        return 1
    }
}
expect_refusals() {  # label, checking function, table rows...
    local label=$1 check=$2 row fields
    shift 2
    for row in "$@"; do
        IFS='|' read -r -a fields <<<"$row"
        expect "$label: ${fields[0]}" "$check" "${fields[@]}"
    done
}
package_refused() {  # reason, environment, package.sh options...
    local reason=$1 environment=$2
    shift 2
    [[ $environment != - ]] || environment=
    fails_saying "$reason" env -u QUIPPET_SIGNING_PASSWORD ${environment:+"$environment"} \
        bash "$repo/packaging/package.sh" --programs "$releases/programs" --version "$version" \
        --out "$scratch/refused" "$@"
}
expect_refusals "package refused" package_refused "${refusals[@]}"

# What release.sh refuses for the tree it stands in, and for its options before it
# builds anything, checked in a scratch repository holding its version file, the
# scripts it runs first and the packaging, but nothing to build.
# Columns: reason | tag on HEAD | uncommitted change | options
tree_refusals=(
    "the tree is version $version, not 7.2.999||no|--version|7.2.999|--unsigned"
    "HEAD is tagged v7.2.9 but the tree is version $version|v7.2.9|no|--unsigned"
    "no release version: tag HEAD v$version or give --version $version||no|--unsigned"
    "uncommitted changes|v$version|yes|--pkcs12|$keys/maker.p12"
    "no signing key|v$version|no|--upgrade-host|127.0.0.1|--ip-tracer|$ip_tracer"
    "no upgrade host|v$version|no|$maker|--ip-tracer|$ip_tracer"
    "cannot open|v$version|no|--pkcs12|$keys/maker.p12|--password-file|$keys/other.pass|$site"
    "neither a PEM certificate nor a PEM public key|v$version|no|$maker|$site|--next-key|$keys/maker.pass"
    "is not empty|v$version|no|--unsigned|--out|$releases/N"
    "unknown option --frobnicate|v$version|no|--frobnicate|1|--unsigned"
)
tree_refused() {  # reason, tag, uncommitted change, release.sh options...
    local reason=$1 tag=$2 changed=$3 tree=$scratch/tree
    shift 3
    rm -rf "$tree"
    mkdir -p "$tree/scripts"
    cp "$repo/CMakeLists.txt" "$tree/"
    cp "$repo/scripts/release.sh" "$repo/scripts/install-deps.sh" "$tree/scripts/"
    cp -r "$repo/packaging" "$tree/"
    git -C "$tree" init -q && git -C "$tree" add . &&
        git -C "$tree" -c user.name=test -c user.email=test@invalid commit -qm tree || return 1
    [[ -z $tag ]] || git -C "$tree" tag "$tag"
    [[ $changed == no ]] || echo "# changed" >>"$tree/CMakeLists.txt"
    fails_saying "$reason" bash "$tree/scripts/release.sh" --out "$scratch/refused" "$@"
}
expect_refusals "release refused" tree_refused "${tree_refusals[@]}"

expect "an unsigned build is named so and carries no signature" bash -c "
    cd '$releases/unsigned' && sha256sum --quiet -c SHA256SUMS &&
    test -f quippet-$version-unsigned-setup.exe && test -f quippet-$version-unsigned-windows.zip &&
    ! osslsigncode extract-signature -in quippet.txt -out '$scratch/none.sig' >/dev/null 2>&1"

[[ $failures == 0 ]]
