// The visual runtime: boots one chart or one small HTML application in this page
// and talks to the host over the "orvane_visual" bridge. The host calls
// window.OrvaneVisualBoot(payload) after every load and window.OrvaneVisualCommand
// ({visualId, type}) for "theme" and "dispose"; the page posts "ready", "height",
// "scroll", "event", "error" and "log" messages back.
(function () {
  'use strict';

  var visualId = null;
  var chart = null;
  var theme = null;
  var observer = null;
  var booting = false;
  var lastHeight = -1;

  // Messages wait here until the web channel is up.
  var queue = [];
  var channelObject = null;
  var connecting = false;

  function send(message) {
    var text = JSON.stringify(message);
    if (channelObject)
      channelObject.postMessage(text);
    else
      queue.push(text);
  }

  function connect() {
    if (channelObject || connecting)
      return;
    if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined' || !qt.webChannelTransport)
      return;
    connecting = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      channelObject = channel.objects.orvane_visual || null;
      if (!channelObject)
        return;
      var waiting = queue;
      queue = [];
      waiting.forEach(function (text) { channelObject.postMessage(text); });
    });
  }

  connect();

  window.OrvaneVisualBridge = {
    post: function (message) { send(message); }
  };

  function post(type, fields) {
    if (visualId === null)
      return;
    var message = { visualId: visualId, type: type };
    for (var key in fields)
      message[key] = fields[key];
    send(message);
  }

  function log(level, text) { post('log', { level: String(level), message: String(text) }); }

  // The content's own height, not the view's: the host sizes the view after it.
  function contentHeight() {
    var root = document.getElementById('orvane-root');
    var rect = root.getBoundingClientRect();
    return Math.ceil(rect.top + rect.height + window.scrollY);
  }

  function reportHeight() {
    var h = contentHeight();
    if (h === lastHeight)
      return;
    lastHeight = h;
    post('height', { value: h });
  }

  function watchHeight() {
    if (observer)
      observer.disconnect();
    observer = new ResizeObserver(function () { reportHeight(); });
    observer.observe(document.getElementById('orvane-root'));
    observer.observe(document.body);
  }

  // Wheel movement goes to the conversation: this page never scrolls itself.
  window.addEventListener('wheel', function (e) {
    var dy = e.deltaY;
    if (e.deltaMode === 1)
      dy *= 40;
    else if (e.deltaMode === 2)
      dy *= window.innerHeight;
    if (dy !== 0)
      post('scroll', { deltaY: dy });
  }, { passive: true });

  window.addEventListener('resize', function () {
    if (chart)
      chart.resize();
  });

  window.addEventListener('error', function (e) {
    var text = (e && e.message) ? e.message : 'script error';
    if (booting)
      post('error', { message: text });
    else
      log('error', text);
  });

  function applyTheme(colors) {
    theme = colors || {};
    var style = document.documentElement.style;
    var names = { ink: '--orvane-ink', inkMuted: '--orvane-ink-muted', accent: '--orvane-accent',
      hairline: '--orvane-hairline', surface: '--orvane-surface', danger: '--orvane-danger',
      success: '--orvane-success', warning: '--orvane-warning' };
    for (var key in names) {
      if (typeof theme[key] === 'string' && theme[key].length > 0)
        style.setProperty(names[key], theme[key]);
    }
    document.documentElement.classList.toggle('orvane-dark', theme.dark === true);
  }

  // Colours the option leaves open follow the app's theme.
  function themedOption(option) {
    var out = {};
    for (var key in option)
      out[key] = option[key];
    if (out.backgroundColor === undefined)
      out.backgroundColor = 'transparent';
    if (theme && typeof theme.ink === 'string') {
      var textStyle = {};
      var given = out.textStyle || {};
      for (var k in given)
        textStyle[k] = given[k];
      if (textStyle.color === undefined)
        textStyle.color = theme.ink;
      out.textStyle = textStyle;
    }
    return out;
  }

  function disposeContent() {
    if (chart) {
      chart.dispose();
      chart = null;
    }
    if (observer) {
      observer.disconnect();
      observer = null;
    }
    document.getElementById('orvane-root').innerHTML = '';
    var old = document.getElementById('orvane-package-style');
    if (old)
      old.remove();
    lastHeight = -1;
  }

  var lastChartPayload = null;

  function bootChart(payload) {
    lastChartPayload = payload;
    var root = document.getElementById('orvane-root');
    var box = document.createElement('div');
    box.id = 'orvane-chart';
    var height = Number(payload.estimatedHeight);
    box.style.height = (isFinite(height) && height > 0 ? height : 320) + 'px';
    root.appendChild(box);
    chart = echarts.init(box, theme && theme.dark ? 'dark' : null, { renderer: 'canvas' });
    chart.setOption(themedOption(payload.option || {}));
    chart.on('click', function (p) {
      post('event', { name: 'click', payload: { seriesName: p.seriesName, name: p.name, value: p.value,
        dataIndex: p.dataIndex } });
    });
  }

  function bootLocal(payload) {
    var style = document.createElement('style');
    style.id = 'orvane-package-style';
    style.textContent = String(payload.css || '');
    document.head.appendChild(style);
    window.OrvaneVisual = {
      visualId: payload.visualId,
      data: payload.data || {},
      interactions: payload.interactions || [],
      theme: theme || {},
      emit: function (name, eventPayload) {
        post('event', { name: String(name), payload: (eventPayload && typeof eventPayload === 'object') ? eventPayload : {} });
      },
      log: function (level, text) { log(level, text); }
    };
    var root = document.getElementById('orvane-root');
    root.innerHTML = String(payload.html || '');
    // Scripts set through innerHTML never run: the package's own runs here, inline,
    // which is what the page's policy allows.
    var script = document.createElement('script');
    script.textContent = String(payload.js || '');
    root.appendChild(script);
  }

  window.OrvaneVisualBoot = function (payload) {
    if (!payload || typeof payload.visualId !== 'string')
      throw new Error('payload without visualId');
    disposeContent();
    visualId = payload.visualId;
    connect();
    booting = true;
    try {
      if (payload.kind === 'echarts_spec') {
        if (typeof echarts === 'undefined')
          throw new Error('charting library missing');
        bootChart(payload);
      } else {
        bootLocal(payload);
      }
    } finally {
      booting = false;
    }
    watchHeight();
    post('ready', {});
    reportHeight();
  };

  window.OrvaneVisualCommand = function (command) {
    if (!command || typeof command.type !== 'string')
      return;
    if (command.type === 'theme') {
      applyTheme(command.theme);
      if (chart && lastChartPayload && command.visualId === visualId) {
        // A chart takes its theme when it is made: make it again.
        chart.dispose();
        chart = null;
        document.getElementById('orvane-root').innerHTML = '';
        bootChart(lastChartPayload);
      }
      return;
    }
    if (command.visualId !== visualId)
      return;
    if (command.type === 'dispose') {
      disposeContent();
      visualId = null;
    }
  };
})();
