#!/usr/bin/env bash
# The installed programs take their resources from share/ovelin beside them:
# a profile that exists only in the installed copy is listed by both.
#   installed-layout.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for path in bin/ovelin bin/ovelin-batch share/applications/org.ovelin.Ovelin.desktop \
            share/icons/hicolor/scalable/apps/org.ovelin.Ovelin.svg share/metainfo/org.ovelin.Ovelin.metainfo.xml \
            share/ovelin/Stickers share/ovelin/StickerList share/ovelin/Profile share/ovelin/samples; do
  [ -e "$prefix/$path" ] || { echo "missing from the installed layout: $path"; exit 1; }
done
cp -r "$prefix/share/ovelin/Profile/Text/Bold Corner.ovlt" "$prefix/share/ovelin/Profile/Text/Only Installed.ovlt"
mv "$prefix/share/ovelin/Profile/Text/Only Installed.ovlt/Bold Corner.jpg" \
   "$prefix/share/ovelin/Profile/Text/Only Installed.ovlt/Only Installed.jpg"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$prefix/user-data" XDG_CONFIG_HOME="$prefix/user-config"
unset OVELIN_RESOURCES
for program in ovelin ovelin-batch; do
  if ! "$prefix/bin/$program" --list-profiles 2>/dev/null | grep -qx "Text/Only Installed"; then
    echo "$program does not read the installed share/ovelin"
    exit 1
  fi
done
echo "both programs read $prefix/share/ovelin"
