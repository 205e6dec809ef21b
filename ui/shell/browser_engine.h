#pragma once

#include "ui/shell/browser_engine_page.h"

#include <memory>

// The browser engine that the browser module holds (Qt WebEngine). The program
// does not link it: the module is loaded with the first browser window
// (web_engine_runtime.h), so a run that shows no page never loads it.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;

    // A page inside parent; the engine starts with the first one.
    virtual std::unique_ptr<BrowserEnginePage> CreatePage(QWidget* parent, BrowserEnginePage::Events events) = 0;
    // True once the engine started and was not released since.
    virtual bool Started() = 0;
    // Deletes every page's widget and the engine's profile; their render
    // processes end. Safe to call more than once and before the engine started.
    virtual void Release() = 0;
};

// The entry point that the module exports: its one engine.
#define RW_BROWSER_ENGINE_ENTRY "RankwrightBrowserEngine"
using BrowserEngineEntry = BrowserEngine* (*)();
