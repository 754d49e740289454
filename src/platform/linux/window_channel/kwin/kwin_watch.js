// Plovix's watch: the whole list of normal windows to Plovix at once, and again each time a window
// comes, goes, or changes its full-screen state, title or minimised state. One report is on its
// way at a time: what changes meanwhile (a title changed a thousand times a second, hundreds of
// windows minimised at once) goes in one report when Plovix has taken the last, so that KWin and
// Plovix spend no more on a flood of changes than on one change per round trip.
var plovixSentAt = 0;
var plovixStale = false;
// Windows that went while a report was on its way: KWin may still list them.
var plovixLeaving = [];
// A report that Plovix has not taken in this time (it is busy, or gone) no longer holds the next.
var plovixReplyWaitMs = 5000;

function plovixSend() {
    var described = plovixNormalWindows(plovixLeaving).map(plovixDescribe);
    plovixLeaving = [];
    plovixStale = false;
    plovixSentAt = Date.now();
    callDBus(plovixService, "/app/plovix/Plovix/KWin", "app.plovix.Plovix.KWinReports", "Windows",
             JSON.stringify(described), plovixTaken);
}

function plovixTaken() {
    plovixSentAt = 0;
    if (plovixStale) {
        plovixSend();
    }
}

function plovixReport(leaving) {
    if (leaving !== null) {
        plovixLeaving.push(leaving);
    }
    if (plovixSentAt !== 0 && Date.now() - plovixSentAt < plovixReplyWaitMs) {
        plovixStale = true;
        return;
    }
    plovixSend();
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
