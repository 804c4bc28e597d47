#pragma once
// Compiled once, as the precompiled header of every test program: what nearly
// all of them include. Only what seldom changes, as a change here rebuilds
// every test; nothing that opens namespace lumeno::test (the stand-in, the
// fixtures), as some tests have a test namespace of their own beside it.

#include "patient_waits.h"
#include "test_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "wait_for.h"
