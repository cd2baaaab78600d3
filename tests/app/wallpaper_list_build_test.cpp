// The wallpaper list built on a worker thread: handed over, followed, cancelled.
#include "app/wallpaper_list_build.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>

#include "app/wallpaper_chooser.h"
#include "tests/app/fake_directory.h"
#include "tests/app/wallpaper_build_waits.h"

namespace kyrc {
namespace {

using Paths = std::vector<std::string>;
using namespace std::chrono_literals;

// JPEG is switched on here, which is why c.jpg counts as a picture in the first test. Subfolders
// are left alone unless a test asks for them.
WallpaperSources Sources(Paths folders, bool subfolders = false) {
    WallpaperSources s;
    s.folders = std::move(folders);
    s.jpeg_enabled = true;
    s.subfolders = subfolders;
    return s;
}

TEST(WallpaperListBuild, ReadsOffTheCallersThreadAndHandsTheSortedListOver) {
    FakeDirectory dir;
    dir.Add("C:\\w\\", "b.bmp");
    dir.Add("C:\\w\\", "A.bmp");
    dir.Add("C:\\w\\", "c.jpg");
    dir.Add("C:\\w\\", "a.BMP");  // the same picture as A.bmp
    Gate gate;
    // The hook runs on the thread that reads the folder. If Start read the folder itself, the test
    // would stop here and not get to the gate's opening.
    dir.on_read = [&](const std::string&) { gate.Wait(); };
    Events events;
    WallpaperListBuild build(dir, AsciiCollation());
    build.SetEvents(events.Make());

    build.Start(Sources({"C:\\w"}));
    // Start has returned while the worker is held inside the folder.
    ASSERT_TRUE(gate.Reached());
    EXPECT_TRUE(build.Running());
    Paths list;
    // Asking too early must return false at once, because the gate that holds the worker is opened
    // only afterwards.
    EXPECT_FALSE(build.TakeFinished(list));
    gate.Open();
    ASSERT_TRUE(events.WaitReady(1));
    EXPECT_TRUE(build.Running());  // until its list is taken
    // Preset to the wrong answer, so the check below proves that TakeFinished wrote the flag.
    bool from_cache = true;
    ASSERT_TRUE(build.TakeFinished(list, &from_cache));
    EXPECT_FALSE(build.Running());
    EXPECT_FALSE(from_cache);
    // Four entries give three paths: A.bmp and a.BMP are equal without case, and the one read
    // first, A.bmp, keeps its spelling.
    EXPECT_EQ(list, (Paths{"C:\\w\\A.bmp", "C:\\w\\b.bmp", "C:\\w\\c.jpg"}));
    EXPECT_FALSE(build.TakeFinished(list));
    EXPECT_TRUE(events.AllOffThisThread());
}

TEST(WallpaperListBuild, ReportsProgressAtMostOncePerInterval) {
    FakeDirectory dir;
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < 1000; ++i) {
            dir.Add("C:\\f" + std::to_string(f) + "\\", std::to_string(i) + ".bmp");
        }
    }
    const auto run = [&](std::chrono::milliseconds interval) {
        Events events;
        WallpaperListBuild build(dir, AsciiCollation());
        build.SetEvents(events.Make(), interval);
        build.Start(Sources({"C:\\f0", "C:\\f1", "C:\\f2"}));
        // Waiting for the ready event first means the build has ended before its progress is
        // compared.
        EXPECT_TRUE(events.WaitReady(1));
        EXPECT_TRUE(events.AllOffThisThread());
        return events.Progress();
    };
    // Every change of the count at the places it is looked at, rising.
    const std::vector<std::size_t> all = run(0ms);
    // The steps of 256 start afresh in each folder: 256, 512 and 768, then 1000 where the first
    // folder ends, then 1000 + 256 = 1256. The full 3000 is not reported as progress; the ready
    // event comes instead.
    EXPECT_EQ(all, (std::vector<std::size_t>{256, 512, 768, 1000, 1256, 1512, 1768, 2000, 2256,
                                             2512, 2768}));
    // None within an interval that outlasts the build.
    EXPECT_TRUE(run(std::chrono::hours(1)).empty());
}

TEST(WallpaperListBuild, ANewBuildCancelsTheRunningOneAndOnlyItsListComes) {
    FakeDirectory dir;
    dir.Add("C:\\a\\", "old.bmp");
    dir.Add("C:\\b\\", "new.bmp");
    Gate gate;
    dir.on_read = [&](const std::string& folder) {
        // Only the first build's folder is held, so the second build can finish while the first
        // worker is still inside its read.
        if (folder == "C:\\a\\") gate.Wait();
    };
    // Declared outside the block so that it outlives the build and can still be asked once the
    // workers have ended.
    Events events;
    {
        WallpaperListBuild build(dir, AsciiCollation());
        build.SetEvents(events.Make());
        build.Start(Sources({"C:\\a"}));
        ASSERT_TRUE(gate.Reached());
        // Start must not wait for the worker it cancels: that worker is held until the gate opens,
        // which happens further down.
        build.Start(Sources({"C:\\b"}));
        ASSERT_TRUE(events.WaitReady(1));
        Paths list;
        ASSERT_TRUE(build.TakeFinished(list));
        EXPECT_EQ(list, (Paths{"C:\\b\\new.bmp"}));
        // The first one ends its folder now; cancelled, it reports nothing.
        gate.Open();
    }  // waits for the workers
    // Counted only after the block, since a late event from the cancelled worker could arrive
    // until the build is destroyed.
    EXPECT_EQ(events.Ready(), 1);
}

TEST(WallpaperListBuild, CancelledBuildGivesNothingAndStartsAgain) {
    FakeDirectory dir;
    dir.Add("C:\\a\\", "a.bmp");
    Gate gate;
    // Atomic because the test thread writes it while a worker may read it.
    std::atomic<bool> hold{true};
    dir.on_read = [&](const std::string&) {
        if (hold) gate.Wait();
    };
    Events events;
    WallpaperListBuild build(dir, AsciiCollation());
    build.SetEvents(events.Make());
    build.Start(Sources({"C:\\a"}));
    ASSERT_TRUE(gate.Reached());
    build.Cancel();
    // Cancelled counts as not running at once, although the worker still sits in its folder.
    EXPECT_FALSE(build.Running());
    // Cleared before the restart, so the second build's read passes the hook without waiting.
    hold = false;
    gate.Open();
    build.Start(Sources({"C:\\a"}));
    ASSERT_TRUE(events.WaitReady(1));
    Paths list;
    ASSERT_TRUE(build.TakeFinished(list));
    EXPECT_EQ(list, (Paths{"C:\\a\\a.bmp"}));
    EXPECT_EQ(events.Ready(), 1);
}

TEST(WallpaperListBuild, AFolderThatVanishesDuringTheBuildCostsOnlyItself) {
    FakeDirectory dir;
    dir.Add("C:\\w\\", "top.bmp");
    for (const char* sub : {"s1", "s2", "s3", "s4"}) {
        dir.AddFolder("C:\\w\\", sub);
        dir.Add("C:\\w\\" + std::string(sub) + "\\", std::string(sub) + ".bmp");
    }
    dir.Deny("C:\\w\\s4\\");
    // s2 is gone by the time its turn comes; its entry was read with C:\w.
    dir.on_read = [&](const std::string& folder) {
        // This relies on s1 being read before s2: the removal happens on the worker, between
        // listing the parent and reaching s2.
        if (folder == "C:\\w\\s1\\") dir.Remove("C:\\w\\s2\\");
    };
    Events events;
    WallpaperListBuild build(dir, AsciiCollation());
    build.SetEvents(events.Make());
    // Q:\never was not added to the fake, so a missing top folder is covered too.
    build.Start(Sources({"C:\\w", "Q:\\never"}, true));
    ASSERT_TRUE(events.WaitReady(1));
    Paths list;
    ASSERT_TRUE(build.TakeFinished(list));
    // The vanished s2 and the denied s4 are absent, while s3, read between them, keeps its
    // picture.
    EXPECT_EQ(list, (Paths{"C:\\w\\s1\\s1.bmp", "C:\\w\\s3\\s3.bmp", "C:\\w\\top.bmp"}));
}

TEST(WallpaperListBuild, WhatTheBuildThrowsIsThrownOnTheWindowsThread) {
    FakeDirectory dir;
    dir.Add("C:\\w\\", "a.bmp");
    dir.on_read = [](const std::string&) { throw std::bad_alloc(); };
    Events events;
    WallpaperListBuild build(dir, AsciiCollation());
    build.SetEvents(events.Make());
    build.Start(Sources({"C:\\w"}));
    // A failed build sends the ready event as well; without it the window's thread would not know
    // to call TakeFinished and receive the exception.
    ASSERT_TRUE(events.WaitReady(1));
    EXPECT_TRUE(build.Running());
    Paths list;
    EXPECT_THROW(build.TakeFinished(list), std::bad_alloc);
    EXPECT_FALSE(build.Running());
    // The exception is delivered once. Taking it ended the build, so a second call returns false
    // instead of throwing again.
    EXPECT_FALSE(build.TakeFinished(list));
}

}  // namespace
}  // namespace kyrc
