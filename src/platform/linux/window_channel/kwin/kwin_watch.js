// Plovix's watch: the whole list of normal windows to Plovix at once, and again each time a window
// comes, goes, or changes its full-screen state, title or minimised state.
function plovixReport(leaving) {
    var described = plovixNormalWindows(leaving).map(plovixDescribe);
    callDBus(plovixService, "/app/plovix/Plovix/KWin", "app.plovix.Plovix.KWinReports", "Windows",
             JSON.stringify(described));
}

function plovixChanged() {
    plovixReport(null);
}

// KWin 5.27 tells of every window's minimising on the workspace; Plasma 6 only on each window.
var plovixWorkspaceMinimises = !!(workspace.clientMinimized && workspace.clientUnminimized);

function plovixFollow(window) {
    window.fullScreenChanged.connect(plovixChanged);
    window.captionChanged.connect(plovixChanged);
    if (!plovixWorkspaceMinimises && window.minimizedChanged) {
        window.minimizedChanged.connect(plovixChanged);
    }
}

function plovixAdded(window) {
    plovixFollow(window);
    plovixReport(null);
}

function plovixRemoved(window) {
    plovixReport(window);
}

(function () {
    var added = workspace.windowAdded || workspace.clientAdded;
    var removed = workspace.windowRemoved || workspace.clientRemoved;
    added.connect(plovixAdded);
    removed.connect(plovixRemoved);
    if (plovixWorkspaceMinimises) {
        workspace.clientMinimized.connect(plovixChanged);
        workspace.clientUnminimized.connect(plovixChanged);
    }
    var all = plovixAllWindows();
    for (var i = 0; i < all.length; ++i) {
        plovixFollow(all[i]);
    }
    plovixReport(null);
})();
