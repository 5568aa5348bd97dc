// The tone player: synthesis of the two looped tones and what reaches the sound output, recorded
// with OpenAL's wave-file output (a configuration file chosen through ALSOFT_CONF).
#include "core/configuracion.h"
#include "battery/alplayersound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <vector>

using namespace klov;

namespace {

// The sound library writes its mixed output to a WAV file, which readWave decodes into this
// structure so that peak, goertzel and zeroCrossings can measure what was really played. Other
// tests look at the synthesised samples directly or query the state of the OpenAL sources.
// INICIALICE has to come before a player that should sound, and the player is closed before
// FINALICE; the recording is read only after that. init deletes the old recording and resets the
// shared ALPLAYERSOUND and CONFIGURACION, so no test measures another's output.
struct Wave {
    int rate = 0;
    int channels = 0;
    std::vector<double> samples; // first channel, -1 .. 1
};

// Walks the RIFF chunks from offset 12 and decodes 16-bit PCM. A file that can't be opened or has
// no RIFF/WAVE header gives a Wave with rate 0 and no samples, which the callers' checks on the
// rate then catch.
Wave readWave(const QString &path)
{
    Wave w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray d = f.readAll();
    auto u16 = [&](qsizetype at) { return int(quint8(d[at])) | int(quint8(d[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE")
        return w;
    int bits = 0;
    qsizetype at = 12;
    while (at + 8 <= d.size()) {
        const QByteArray id = d.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4));
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            w.channels = u16(body + 2);
            w.rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data" && bits == 16 && w.channels > 0) {
            // The end is capped at the file's real size, so a length field larger than the file
            // can't carry the loop past the last byte.
            const qsizetype end = qMin(d.size(), body + size);
            for (qsizetype p = body; p + 2 * w.channels <= end; p += 2 * w.channels)
                w.samples.push_back(double(qint16(u16(p))) / 32768.0);
        }
        // RIFF chunks are padded to an even length and the pad byte isn't counted in size. A chunk
        // of 5 bytes therefore moves the position on by 8 + 5 + 1.
        at = body + size + (size & 1);
    }
    return w;
}

// Power of frequency f in samples [from, from + n), normalised so a sine of amplitude a gives a.
double goertzel(const std::vector<double> &x, size_t from, size_t n, double f, int rate)
{
    // This is the Goertzel recurrence: one pass with two state values gives the strength of a
    // single frequency without a full transform. The caller must keep from + n within x, since no
    // index is checked here.
    const double k = 2.0 * std::cos(2.0 * M_PI * f / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + n; ++i) {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    // Rounding can leave a tiny negative power where the frequency is absent, so it is raised to 0
    // before the root. The factor 2 / n turns the sum into an amplitude, which makes the result
    // directly comparable with peak.
    return 2.0 * std::sqrt(qMax(0.0, power)) / double(n);
}

double peak(const std::vector<double> &x, size_t from, size_t n)
{
    double m = 0;
    for (size_t i = from; i < from + n; ++i)
        m = qMax(m, std::abs(x[i]));
    return m;
}

// Counts the changes of sign between neighbouring samples. Zero belongs to the positive side, so a
// silent stretch gives 0, and a sine gives two for each cycle.
int zeroCrossings(const std::vector<double> &x, size_t from, size_t n)
{
    int c = 0;
    for (size_t i = from + 1; i < from + n; ++i)
        c += (x[i - 1] < 0) != (x[i] < 0);
    return c;
}

// 44100 / 44 is about 1002.3 Hz and 44100 / 345 about 127.8 Hz. The exact quotients are kept
// because goertzel is tuned to the cycle that was synthesised, not to a rounded frequency.
const double kAlto = 44100.0 / 44.0;  // the high tone's cycle is 44 samples
const double kBajo = 44100.0 / 345.0; // the low tone's 345

// Filled on the worker thread by recordSleep and read by the test only after that thread has been
// waited for, so it needs no lock.
QVector<int> g_sleeps;
void recordSleep(int ms)
{
    g_sleeps.append(ms);
    // The requested time is recorded in full but only a twentieth is slept: 2000 ms takes 100 ms
    // and 100 ms takes 5 ms.
    QThread::msleep(ulong(ms / 20));
}

} // namespace

class TestAlPlayerSound : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString wavePath;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        wavePath = dir.filePath(QStringLiteral("salida.wav"));
        QFile conf(dir.filePath(QStringLiteral("alsoft.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                   "[wave]\nfile = " + QFile::encodeName(wavePath) + "\n");
        conf.close();
        // Read by the sound library at its first use.
        qputenv("ALSOFT_CONF", QFile::encodeName(conf.fileName()));
        // The environment variable selects the wave backend as well, so the tests don't need a
        // sound card.
        qputenv("ALSOFT_DRIVERS", "wave");
    }

    void init()
    {
        ALPLAYERSOUND.reset();
        CONFIGURACION.reset();
        // Without this a test whose output was never written would read the recording of the test
        // before it.
        QFile::remove(wavePath);
    }

    void synthesis_data()
    {
        QTest::addColumn<int>("mix");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("swing");
        // 4004 samples are 91 cycles of 44, and the low tone's 4140 are 12 cycles of 345.
        QTest::newRow("high tone") << 1 << 4004 << 44 << 63;
        QTest::newRow("low tone") << 2 << 4140 << 345 << 102;
    }

    void synthesis()
    {
        QFETCH(int, mix);
        QFETCH(int, size);
        QFETCH(int, cycle);
        QFETCH(int, swing);
        TAlplayersound player; // no sound device: the samples are still built
        QCOMPARE(player.ADJVOLTONEALTO, 0.5);
        QCOMPARE(player.ADJVOLTONEBAJO, 0.8);
        player.CREACIONTONOS(mix);
        QCOMPARE(ALPLAYERSOUND.MIX, mix);
        const std::vector<quint8> &s = mix == 1 ? player.samplesAlto() : player.samplesBajo();
        // A mix of 1 or 2 builds just one tone, so the other tone's buffer has to stay empty.
        QVERIFY((mix == 1 ? player.samplesBajo() : player.samplesAlto()).empty());
        QCOMPARE(int(s.size()), size);
        QCOMPARE(player.BUF_SIZE, size);
        QCOMPARE(size % cycle, 0); // whole cycles: the loop has no seam
        QCOMPARE(int(s[0]), 128);
        int lo = 255, hi = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // Each sample is compared with the one at the same place in the first cycle, which
            // proves that the whole buffer repeats exactly.
            if (s[i] != s[i % size_t(cycle)])
                QFAIL(qPrintable(QStringLiteral("sample %1 breaks the cycle").arg(i)));
            lo = qMin(lo, int(s[i]));
            hi = qMax(hi, int(s[i]));
        }
        // Samples are unsigned 8-bit with their middle at 128, so the high tone runs from 65 to
        // 191 and the low tone from 26 to 230.
        QCOMPARE(hi - 128, swing);
        QCOMPARE(128 - lo, swing);
        // First quarter rises, then falls back through the middle.
        QVERIFY(s[size_t(cycle / 4)] > 128 + swing * 9 / 10);
        // Three quarters through the cycle the wave must be near its lowest point. For the high
        // tone this is sample 33, which has to be below 128 - 56 = 72.
        QVERIFY(s[size_t(cycle * 3 / 4)] < 128 - swing * 9 / 10);
    }

    void withoutSoundDeviceNothingBreaks()
    {
        TAlplayersound player; // no INICIALICE: no context
        player.CREACIONTONOS(3);
        QCOMPARE(player.AL_SOURCE, ALuint(0));
        player.VOLUMENCONTROL(0.25);
        player.PLAY();
        player.toneOn(1);
        player.toneOff(2);
        player.STOP();
        player.CLOSE();
        // Shutting down is also exercised without a preceding INICIALICE, so it must cope with a
        // device and context that were never opened.
        FINALICE();
        QVERIFY(player.samplesAlto().empty());
    }

    void onlyTheBuiltTonesAreTouched()
    {
        INICIALICE();
        QVERIFY2(ALPLAYERSOUND.AL_DEVICE, "the wave output could not be opened");
        QVERIFY(ALPLAYERSOUND.AL_CONTEXT);
        {
            TAlplayersound player;
            player.CREACIONTONOS(1); // attention: the high tone only
            QVERIFY(alIsSource(player.AL_SOURCE));
            QCOMPARE(player.AL_SOURCE2, ALuint(0));
            ALint state = 0;
            // Reading the error clears it, so the check after the next four calls can report only
            // what those calls caused.
            alGetError();
            player.VOLUMENCONTROLTONEBAJO(1.0);
            player.PLAYTONEBAJO();
            player.STOPTONEBAJO();
            player.toneOn(2);
            QCOMPARE(alGetError(), ALenum(AL_NO_ERROR)); // nothing was called on a missing source
            alGetSourcei(player.AL_SOURCE, AL_SOURCE_STATE, &state);
            // Switching on the missing low tone must not start the high tone's source either.
            QCOMPARE(state, ALint(AL_INITIAL));

            player.VOLUMENCONTROL(0.25);
            player.PLAY();
            alGetSourcei(player.AL_SOURCE, AL_SOURCE_STATE, &state);
            QCOMPARE(state, ALint(AL_PLAYING));
            ALint looping = 0;
            alGetSourcei(player.AL_SOURCE, AL_LOOPING, &looping);
            QCOMPARE(looping, ALint(1));
            player.VOLUMENCONTROL(0);
            ALfloat gain = -1;
            alGetSourcef(player.AL_SOURCE, AL_GAIN, &gain);
            QCOMPARE(gain, 0.0f);
            alGetSourcei(player.AL_SOURCE, AL_SOURCE_STATE, &state);
            QCOMPARE(state, ALint(AL_PLAYING)); // gain 0 keeps it playing silently
            CONFIGURACION.VOLUMEN_TONOS = 0.6;
            player.toneOn(1);
            alGetSourcef(player.AL_SOURCE, AL_GAIN, &gain);
            // toneOn takes the gain from the configured volume at the moment it is called, so it
            // replaces the 0 set just before.
            QCOMPARE(gain, 0.6f);

            player.STOP();
            alGetSourcei(player.AL_SOURCE, AL_SOURCE_STATE, &state);
            QCOMPARE(state, ALint(AL_INITIAL)); // stopped and rewound
            // The source and buffer names are copied before CLOSE so that the library can be asked
            // about those very names afterwards.
            const ALuint source = player.AL_SOURCE;
            const ALuint buffer = player.BUF;
            player.CLOSE();
            QVERIFY(!alIsSource(source));
            QVERIFY(!alIsBuffer(buffer));
            QVERIFY(player.samplesAlto().empty());
            player.CLOSE(); // a second close does nothing
        }
        FINALICE();
        QCOMPARE(ALPLAYERSOUND.AL_DEVICE, nullptr);
        QCOMPARE(ALPLAYERSOUND.AL_CONTEXT, nullptr);
    }

    void tonesReachTheOutput()
    {
        // Silent start, the high tone, a pause, the low tone: sounded by gain alone.
        INICIALICE();
        QVERIFY2(ALPLAYERSOUND.AL_DEVICE, "the wave output could not be opened");
        {
            TAlplayersound player;
            player.CREACIONTONOS(3);
            player.VOLUMENCONTROL(volumenTonos());
            player.PLAY();
            // Playback is already running when the gain goes to 0. From here toneOn and toneOff
            // only change what is heard, and no source has to be started in the middle of the
            // recording.
            player.VOLUMENCONTROL(0);
            QTest::qWait(150);
            player.toneOn(1);
            QTest::qWait(300);
            player.toneOff(1);
            QTest::qWait(150);
            player.toneOn(2);
            QTest::qWait(300);
            player.toneOff(2);
            QTest::qWait(100);
            player.STOP();
            player.CLOSE();
        }
        FINALICE();

        const Wave w = readWave(wavePath);
        QCOMPARE(w.rate, 44100);
        // The waits add up to one second; at least 0.7 s of samples, 30870, must have been
        // written.
        QVERIFY2(w.samples.size() > size_t(w.rate) * 7 / 10, qPrintable(QString::number(w.samples.size())));

        // Classify 2048-sample windows: silent, high tone or low tone.
        const size_t n = 2048;
        QString sequence;
        double highPeak = 0, lowPeak = 0;
        int highCrossings = -1;
        // Windows don't overlap, and an incomplete one at the end is left out. Each lasts about 46
        // ms, so a tone of 300 ms fills several windows completely.
        for (size_t from = 0; from + n <= w.samples.size(); from += n) {
            const double p = peak(w.samples, from, n);
            const double gA = goertzel(w.samples, from, n, kAlto, w.rate);
            const double gB = goertzel(w.samples, from, n, kBajo, w.rate);
            QChar c = QLatin1Char('.');
            if (p > 0.01) {
                // A window where a tone starts or ends holds only part of it, but one tone only.
                QVERIFY2((gA > 0.2 * p && gA > 10 * gB) || (gB > 0.2 * p && gB > 10 * gA),
                         qPrintable(QStringLiteral("window at %1: neither tone (peak %2, high %3, low %4)").arg(from).arg(p).arg(gA).arg(gB)));
                c = gA > gB ? QLatin1Char('H') : QLatin1Char('L');
                // In a full window the tone's amplitude nearly equals the peak. A window cut by
                // the tone's start or end falls short of that and would spoil the level and the
                // crossing count.
                if (c == QLatin1Char('H') && gA > 0.95 * p) { // a window wholly inside the high tone
                    highPeak = qMax(highPeak, p);
                    highCrossings = zeroCrossings(w.samples, from, n);
                }
                if (c == QLatin1Char('L') && gB > 0.95 * p)
                    lowPeak = qMax(lowPeak, p);
            }
            // Equal neighbours are collapsed into one letter, so the comparison below depends on
            // the order of sounds and not on how long each one lasted.
            if (sequence.isEmpty() || sequence.back() != c)
                sequence += c;
        }
        QCOMPARE(sequence, QStringLiteral(".H.L."));
        // Gain 0.25 on swings of 63 and 102 around the middle of 8-bit samples.
        QVERIFY2(std::abs(highPeak - 0.25 * 63 / 128) < 0.01, qPrintable(QString::number(highPeak)));
        QVERIFY2(std::abs(lowPeak - 0.25 * 102 / 128) < 0.01, qPrintable(QString::number(lowPeak)));
        // About 1002 Hz: two crossings a cycle.
        const double expected = 2.0 * kAlto * double(n) / w.rate;
        // 2048 / 44 cycles with two crossings each give about 93.1, so 92 to 95 pass. The starting
        // value -1 fails here if no window lay wholly inside the high tone.
        QVERIFY2(std::abs(highCrossings - expected) <= 2, qPrintable(QString::number(highCrossings)));
    }

    void startupToneCheck()
    {
        // Three rounds on a worker thread, high, low, high, each muted at once.
        g_sleeps.clear();
        QThread *worker = QThread::create([] { CHEQUEOTONOSINICIO(recordSleep); });
        worker->setStackSize(4u * 1024u * 1024u);
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        // Three waits of 2000 ms with a 100 ms pause between rounds. The list holds the requested
        // times, not the shortened ones that were slept.
        QCOMPARE(g_sleeps, (QVector<int>{2000, 100, 2000, 100, 2000}));
        QCOMPARE(ALPLAYERSOUND.AL_DEVICE, nullptr);
        QCOMPARE(ALPLAYERSOUND.MIX, 3);
        // The last round's output: practically silent.
        const Wave w = readWave(wavePath);
        QVERIFY(w.rate == 44100);
        QVERIFY(!w.samples.empty());
        // The tones were muted as soon as they started, so even the highest sample of the whole
        // recording stays under one hundredth of full scale.
        QVERIFY2(peak(w.samples, 0, w.samples.size()) < 0.01, qPrintable(QString::number(peak(w.samples, 0, w.samples.size()))));
    }
};

// The tests need an event loop for qWait but no window, so the application is created without a
// GUI.
QTEST_GUILESS_MAIN(TestAlPlayerSound)
#include "tst_alplayersound.moc"
