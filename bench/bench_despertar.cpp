// What the machine itself allows a periodic task, for reading the two-hand tick's figures: a bare
// thread sleeps to each due time of a 13 ms grid (start + n * 13 ms, 50 s) and then does a fixed
// job of about 50 us that touches 64 KiB. It prints how late each wake-up came against its due
// time and how long the job took: the tails a tick of the station cannot do better than on this
// machine. Run by hand:
//     build/bench_despertar [job iterations, default 20000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

void informe(const char *nombre, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto mas = std::count_if(v.begin(), v.end(), [](double x) { return x > 1000; });
    std::printf("%-26s median %8.1f us  p99 %8.1f us  worst %8.1f us  over 1 ms: %ld of %zu\n", nombre,
                v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(), long(mas), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int iteraciones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    std::vector<char> memoria(64 * 1024, 1);
    std::vector<double> tarde, trabajo;
    volatile long sumidero = 0;
    auto debido = Reloj::now();
    for (int i = 0; i < 3846; ++i) {
        debido += std::chrono::milliseconds(13);
        std::this_thread::sleep_until(debido);
        const auto a = Reloj::now();
        long s = 0;
        for (int k = 0; k < iteraciones; ++k)
            s += memoria[size_t(k) * 64 % memoria.size()];
        sumidero = sumidero + s;
        const auto b = Reloj::now();
        tarde.push_back(std::chrono::duration<double, std::micro>(a - debido).count());
        trabajo.push_back(std::chrono::duration<double, std::micro>(b - a).count());
    }
    informe("wake-up after its due time", tarde);
    informe("the fixed job", trabajo);
    return 0;
}
