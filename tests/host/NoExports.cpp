// A shared library that is no module: it exports none of the host's entry
// points, so the host must refuse it.
extern "C" __attribute__((visibility("default"))) int orbex_not_a_module(void)
{
    return 0;
}
