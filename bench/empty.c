/* A WASI module that starts and does nothing: what a runtime's own start-up
 * costs, for main.wasm to be measured against. */
void _start(void) {}
