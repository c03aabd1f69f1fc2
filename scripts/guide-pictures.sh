#!/usr/bin/env bash
# Takes the pictures of the package author's guide again: runs the demo
# (the sample package installed and uninstalled under Xvfb, every dialog
# answered and captured) and copies its screenshots into docs/images under
# the names the guide shows them by. Run it after a change to any dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SETUP_BUILD_DIR:-$PWD/build/pictures}
env -u DISPLAY SETUP_BUILD_DIR="$build" scripts/demo.sh
shots=$build/demo/screenshots
images=docs/images
mkdir -p "$images"
# The install's question and notice and the overwrite question of the
# install that follows, found by their kind (the progress window is taken
# too); the uninstall's five in their order.
while read -r taken name; do
    found=$(compgen -G "$shots/$taken" | head -n 1 || true)
    [ -n "$found" ] || { echo "no screenshot $shots/$taken" >&2; exit 1; }
    cp "$found" "$images/$name"
done <<'LIST'
install/*-setup-question.png install-1-confirm.png
install/*-setup-notice.png install-2-complete.png
uninstall/01-uninstall-question.png uninstall-1-question.png
uninstall/02-box.png uninstall-2-really.png
uninstall/03-uninstall-question.png uninstall-3-files.png
uninstall/04-box.png uninstall-4-files-really.png
uninstall/05-uninstall-notice.png uninstall-5-done.png
reinstall/*-overwrite.png install-3-overwrite.png
LIST
echo "Pictures of the guide: $images"
