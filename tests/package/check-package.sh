#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary
# root and runs the unpacked ovelin-batch there: its version, and a small
# batch with a built-in profile, which it must find in the package itself.
# Then lintian, whose errors fail the check.
# Usage: check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$work/out/ovelin_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$work/out")"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6core6 libqt6widgets6 libexiv2 libturbojpeg0 qt6-image-formats-plugins; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for file in /usr/bin/ovelin /usr/bin/ovelin-batch \
    /usr/share/applications/org.ovelin.Ovelin.desktop \
    /usr/share/icons/hicolor/scalable/apps/org.ovelin.Ovelin.svg \
    /usr/share/metainfo/org.ovelin.Ovelin.metainfo.xml \
    /usr/share/man/man1/ovelin.1.gz /usr/share/man/man1/ovelin-batch.1.gz \
    /usr/share/bash-completion/completions/ovelin-batch /usr/share/zsh/site-functions/_ovelin-batch \
    /usr/share/doc/ovelin/copyright /usr/share/doc/ovelin/changelog.gz \
    /usr/share/dbus-1/services/org.ovelin.Ovelin.service \
    /usr/share/ovelin/Profile /usr/share/ovelin/Stickers; do
    grep -qx "$file/\?" "$work/contents" || fail "the package has no $file"
done

root="$work/root"
dpkg -x "$deb" "$root"
grep -qx "Exec=/usr/bin/ovelin" "$root/usr/share/dbus-1/services/org.ovelin.Ovelin.service" \
    || fail "the D-Bus service does not start /usr/bin/ovelin"
batch="$root/usr/bin/ovelin-batch"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
unset OVELIN_RESOURCES
mkdir -p "$HOME"
[ "$("$batch" --version)" = "ovelin-batch $version" ] || fail "the unpacked ovelin-batch --version says: $("$batch" --version)"
"$batch" --profile "Text/Bold Corner" --out "$work/watermarked" "$root/usr/share/ovelin/samples" >"$work/run.log" 2>&1 \
    || { cat "$work/run.log" >&2; fail "the unpacked ovelin-batch could not run a batch with a built-in profile"; }
samples=$(find "$root/usr/share/ovelin/samples" -maxdepth 1 -type f -name '*.jpg' | wc -l)
written=$(find "$work/watermarked" -type f -name '*.jpg' | wc -l)
if [ "$samples" -eq 0 ] || [ "$written" -ne "$samples" ]; then
    fail "$written photos written of $samples samples"
fi

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian finds errors in the package"; }
grep -E '^[EW]:' "$work/lintian.log" || true
echo "check-package: $(basename "$deb") unpacks and runs; lintian finds no error"
