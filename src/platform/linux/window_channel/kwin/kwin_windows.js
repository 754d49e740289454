// What Plovix's KWin scripts share: the normal windows, each described as Plovix reads it.
// KWin 5.27 names the windows "clients", Plasma 6 "windows": the names are tested, not the version.
// The placeholders in capitals are filled in by Plovix, each value checked before.
var plovixService = "SERVICE_NAME";
var plovixMaxWindows = MAX_WINDOWS;
var plovixMaxText = MAX_TEXT;

function plovixAllWindows() {
    if (typeof workspace.windowList === "function") {
        return workspace.windowList();
    }
    return workspace.clientList();
}

// Cut where a pair of UTF-16 units is not split: JSON.stringify would write half of one as an
// escape that no strict reader takes.
function plovixText(value) {
    var text = value === undefined || value === null ? "" : String(value);
    if (text.length <= plovixMaxText) {
        return text;
    }
    var end = plovixMaxText;
    var last = text.charCodeAt(end - 1);
    if (last >= 0xd800 && last <= 0xdbff) {
        end -= 1;
    }
    return text.substring(0, end);
}

function plovixId(window) {
    return String(window.internalId);
}

function plovixDescribe(window) {
    return {
        id: plovixId(window),
        app: plovixText(window.desktopFileName || window.resourceName),
        cls: plovixText(window.resourceClass),
        title: plovixText(window.caption),
        role: plovixText(window.windowRole),
        fs: window.fullScreen === true,
        min: window.minimized === true,
        pid: typeof window.pid === "number" && window.pid > 0 ? window.pid : 0
    };
}

// The normal windows (no panels, docks, desktops, popups), at most plovixMaxWindows; those going
// away are left out, as KWin may still list them.
function plovixNormalWindows(leaving) {
    var all = plovixAllWindows();
    var normal = [];
    for (var i = 0; i < all.length && normal.length < plovixMaxWindows; ++i) {
        if (leaving.indexOf(all[i]) < 0 && all[i].normalWindow) {
            normal.push(all[i]);
        }
    }
    return normal;
}
