/*
 * Checks how the process-wide notification centre delivers posts and when it stops. Observers
 * register a callback under a notification name together with a context object. A post from the
 * main thread reaches them at once, while one from another thread waits for the main event loop.
 * The tests share one centre, so each ties its observers to local objects whose end also ends the
 * observation.
 */
#include "platform/KQNotificationCenter.h"

#include "platform/KQNotificationNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <thread>

TEST(KQNotificationCenter, deliversOnTheMainThreadBeforePostReturns)
{
    QObject observer;
    int calls = 0;
    QVariant received;
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::OverlaysChanged, &observer, [&](const QVariant &object) {
            ++calls;
            received = object;
        });
    KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged, true);
    // A post under another name must not reach this observer, so the count stays at one.
    KQNotificationCenter::defaultCenter().post(KQNotification::UpdateOffset);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, QVariant(true));
}

TEST(KQNotificationCenter, queuesPostsFromOtherThreadsToTheMainThread)
{
    QObject observer;
    QThread *deliveredOn = nullptr;
    KQNotificationCenter::defaultCenter().addObserver(KQNotification::ExampleTextChange, &observer,
        [&](const QVariant &) { deliveredOn = QThread::currentThread(); });
    std::thread([] { KQNotificationCenter::defaultCenter().post(KQNotification::ExampleTextChange); }).join();
    // The posting thread has been joined, but no events have been processed yet, so the delivery
    // must still be waiting.
    EXPECT_EQ(deliveredOn, nullptr);

    QElapsedTimer timer;
    timer.start();
    // The time limit turns a lost delivery into a failed check instead of an endless loop.
    while (!deliveredOn && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(KQNotificationCenter, observationEndsWithItsContextOrToken)
{
    int calls = 0;
    auto observer = std::make_unique<QObject>();
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::UpdateProfile, observer.get(), [&](const QVariant &) { ++calls; });
    QObject other;
    const int token = KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::UpdateProfile, &other, [&](const QVariant &) { calls += 10; });
    // One observer ends by token, the other by its context's destruction. Their steps of 10 and 1
    // tell which survived if the total is not zero.
    KQNotificationCenter::defaultCenter().removeObserver(token);
    observer.reset();
    KQNotificationCenter::defaultCenter().post(KQNotification::UpdateProfile);
    EXPECT_EQ(calls, 0);
}
