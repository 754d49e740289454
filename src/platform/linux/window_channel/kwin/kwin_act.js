// One of Plovix's requests, run once: ACTION_NAME is "minimise", "unminimise" or "list". It acts
// only on the normal windows of the ids given (minimising those shown, showing again those still
// minimised) and answers with the ids it acted on, or for "list" with the normal windows.
(function () {
    var action = "ACTION_NAME";
    var ids = WINDOW_IDS;
    var answer = [];
    var windows = plovixNormalWindows([]);
    if (action === "list") {
        answer = windows.map(plovixDescribe);
    } else {
        for (var i = 0; i < windows.length; ++i) {
            var window = windows[i];
            var id = plovixId(window);
            if (ids.indexOf(id) < 0) {
                continue;
            }
            if (action === "minimise" && !window.minimized) {
                window.minimized = true;
                if (window.minimized) {
                    answer.push(id);
                }
            } else if (action === "unminimise" && window.minimized) {
                window.minimized = false;
                if (!window.minimized) {
                    answer.push(id);
                }
            }
        }
    }
    callDBus(plovixService, "/app/plovix/Plovix/KWin/Answers", "app.plovix.Plovix.KWinReports",
             "Answer", "ANSWER_TOKEN", JSON.stringify(answer));
})();
